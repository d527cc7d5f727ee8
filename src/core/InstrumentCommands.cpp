/*
 * Wraps the two measuring commands around the model's RunCommand, each with a one-byte buffer that
 * carries the request or receives the answer.
 */
#include "core/InstrumentCommands.h"

#include "device/Pirometr.h"

int SendRunState(TPirometr& model, TCommPortDriver& port, unsigned char state)
{
    unsigned char data[1] = {state};
    int length = 1;
    return model.RunCommand(port, runstate::kCode, data, 0, length);
}

int ReadActiveGMode(TPirometr& model, TCommPortDriver& port, int& result)
{
    unsigned char data[1] = {0};
    int length = 1;
    // A reply byte of 2 gives index 1.
    result = model.RunCommand(port, kReadGModeCode, data, 0, length);
    // The instrument counts its modes from 1.
    return result == 0 ? int(data[0]) - 1 : -1;
}
