#include "core/InstrumentCommands.h"

#include "device/Pirometr.h"

bool SendRunState(TPirometr& model, TCommPortDriver& port, unsigned char state, bool showErrors)
{
    unsigned char data[1] = {state};
    int length = 1;
    return model.SaveToPir(port, runstate::kCode, data, 0, length, showErrors);
}

int ReadActiveGMode(TPirometr& model, TCommPortDriver& port)
{
    unsigned char data[1] = {0};
    int length = 1;
    if (!model.ReadFromPir(port, kReadGModeCode, data, 0, length, true))
        return -1;
    // The instrument counts its modes from 1.
    return int(data[0]) - 1;
}
