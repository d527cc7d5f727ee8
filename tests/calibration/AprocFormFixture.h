#pragma once
// The approximation editors on a simulated instrument: pyrosim on a
// pseudo-terminal, the real port driver and Vendrix, a current device model
// read from the shipped description, and a disconnect hook that does what
// the main window's Disconnect does.
#include "PlotMouse.h"

#include "core/AppState.h"
#include "calibration/AprocGraphForm.h"
#include "calibration/AprocTableForm.h"
#include "device/Pirometr.h"
#include "platform/CommPortDriver.h"
#include "platform/Messages.h"
#include "support/QtPrinters.h"
#include "support/Pyrosim.h"
#include "support/TempExeDir.h"
#include "vendrix/Vendrix.h"

#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class AprocForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitAppState();
        ExeDir = exe.Path();
        ArhivDir = exe.File("Arhiv");
        for (const char* file : {"ini/Piro21.pir", "ini/Piro32.pir", "ini/PiroU.pir"})
            exe.CopyData(QString::fromLatin1(file));
    }

    void TearDown() override
    {
        SetDisconnectHandler({});
        SetPirometr(nullptr);
        if (port.Connected())
            port.Disconnect();
        sim.reset();
        DoneAppState();
    }

    // The instrument of a profile ("Piro21" one code, "Piro32" two codes),
    // connected, with its model; the log starts empty.
    void Connect(const QString& profile, const std::function<void(pyrosim::InstrumentState&)>& change = {})
    {
        sim = std::make_unique<Pyrosim>(profile);
        if (change)
            sim->ChangeState(change);
        port.SetPortName(sim->DevicePath());
        ASSERT_TRUE(port.Connect()) << port.LastError().toStdString();
        auto model = std::make_unique<TPirometr>();
        ReadSignature(port, model->Signature);
        ASSERT_NE(model->Signature.TypeNum, 0);
        model->ReadINI(model->Signature.TypeNum, ExeDir);
        model->LinkAlive = true;
        SetPirometr(std::move(model));
        SetDisconnectHandler([this] {
            ++disconnects;
            port.Disconnect();
            SetPirometr(nullptr);
        });
        sim->ClearLog();
    }

    TAprocLink Link()
    {
        TAprocLink link;
        link.Port = &port;
        link.AttachReceiveHandler = [this] { ++reattached; };
        link.ReadCurrentGMode = [this] {
            ++gmodeReads;
            return gmodeAnswer;
        };
        return link;
    }

    std::unique_ptr<TAprocTableForm> OpenTable()
    {
        AprocReadFailed = false;
        return std::make_unique<TAprocTableForm>(nullptr, Link());
    }

    static QString Cell(QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row - 1, column);
        return item ? item->text() : QString();
    }

    // The three bytes of a value as pyrosim logs them: "00 01 F4".
    static QString Hex3(double value)
    {
        unsigned char b[3] = {0, 0, 0};
        ValTo3Bytes(b[0], b[1], b[2], value);
        return QStringLiteral("%1 %2 %3")
            .arg(b[0], 2, 16, QLatin1Char('0'))
            .arg(b[1], 2, 16, QLatin1Char('0'))
            .arg(b[2], 2, 16, QLatin1Char('0'))
            .toUpper();
    }

    // The log line of a column write.
    static QString WriteLine(int code, const std::vector<std::int32_t>& values)
    {
        QString line = QString::number(code);
        for (std::int32_t v : values)
            line += QLatin1Char(' ') + Hex3(v);
        return line;
    }

    // First member: installed before anything can show a message.
    ScriptedResponder messages;
    TempExeDir exe;
    std::unique_ptr<Pyrosim> sim;
    TCommPortDriver port;
    int disconnects = 0;
    int reattached = 0;
    int gmodeReads = 0;
    int gmodeAnswer = -1;
};
