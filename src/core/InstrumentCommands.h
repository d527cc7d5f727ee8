#pragma once
// The instrument commands that measuring itself needs: the run state
// (command 73: start and stop sending, switch off) and the graph mode the
// instrument streams in (command 10). Both go through the device model's
// command wrapper, so its error policy holds: on false, check Pirometr()
// before using a model again.
class TCommPortDriver;
class TPirometr;

namespace runstate {
constexpr int kCode = 73;
constexpr unsigned char kStop = 0;
constexpr unsigned char kStart = 1;
constexpr unsigned char kSwitchOff = 3;
}  // namespace runstate

constexpr int kReadGModeCode = 10;

// Command 73 with the one data byte `state`; true when the instrument took it.
bool SendRunState(TPirometr& model, TCommPortDriver& port, unsigned char state, bool showErrors);

// The index of the graph mode the instrument streams in, as it answers
// command 10 (errors shown); -1 when it did not answer.
int ReadActiveGMode(TPirometr& model, TCommPortDriver& port);
