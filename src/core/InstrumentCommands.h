#pragma once
// The instrument commands that measuring itself needs: the run state
// (command 73: start and stop sending, switch off) and the graph mode the
// instrument streams in (command 10). Both go through the device model's
// command wrapper and show nothing: they return the command's code (0 for
// success, ShowError takes the others), so that the caller tells the user
// once its own state is settled. After a failure, check Pirometr() before
// using a model again: a second failure in a row ends the connection.
class TCommPortDriver;
class TPirometr;

namespace runstate {
constexpr int kCode = 73;
constexpr unsigned char kStop = 0;
constexpr unsigned char kStart = 1;
constexpr unsigned char kSwitchOff = 3;
}  // namespace runstate

constexpr int kReadGModeCode = 10;

// Command 73 with the one data byte `state`.
int SendRunState(TPirometr& model, TCommPortDriver& port, unsigned char state);

// Command 10: the index of the graph mode the instrument streams in, or -1
// when it did not answer; the command's code goes to `result`.
int ReadActiveGMode(TPirometr& model, TCommPortDriver& port, int& result);
