#pragma once
// The main window recording a simulated Piro45 into the program folder's
// archive, with the clock held at 14:05:33 on 9 December 2025.
#include "MainWindowFixture.h"

#include "archive/ArhFile.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

const QDateTime kStart(QDate(2025, 12, 9), QTime(14, 5, 33));
const QString kDayFolder = QStringLiteral("Arhiv/09.12.25");
const QString kRecording = QStringLiteral("Arhiv/09.12.25/14.05.33.prv");

// Whether this process holds a file open, as the system sees it: a
// recording left open stays locked and half written until the program ends.
inline bool OpenInThisProcess(const QString& fileName)
{
    const QString wanted = QFileInfo(fileName).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (!wanted.isEmpty() && fd.symLinkTarget() == wanted)
            return true;
    return false;
}

class Recording : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetClock([] { return kStart; });
    }

    // Starts a recording on a simulated Piro45 streaming in graph mode
    // `mode` (two channels in mode 1).
    Pyrosim& StartRecording(int mode, const pyrosim::Faults& faults = {})
    {
        Pyrosim& sim = SimOn(1, QStringLiteral("Piro45"),
                             [mode](pyrosim::InstrumentState& s) { s.activeGraphMode = mode; }, 200);
        StartAndScan();
        EXPECT_TRUE(main->cpDRV.Connected());
        sim.SetFaults(faults);
        AutoSave = true;
        main->actStartExecute();
        sim.SetFaults({});
        return sim;
    }

    TArh ReadRecording(const QString& relative = kRecording) const
    {
        TArh arh;
        TArhFile file;
        EXPECT_NO_THROW(file.ReadFile(exe.File(relative), arh));
        return arh;
    }

    // The files of the recording day, in name order.
    QStringList DayFiles() const { return QDir(exe.File(kDayFolder)).entryList(QDir::Files, QDir::Name); }

    bool IndicatorShowsAValue() const { return !IndicatorText().isEmpty(); }

    // The values of a channel's graph line, in order.
    std::vector<double> LineValues(int channel) const
    {
        std::vector<double> values;
        for (int i = 0; i < LineCount(channel); ++i)
            values.push_back(graph->Line(channel)->YValue(i));
        return values;
    }

    static std::vector<double> Recorded(const TArh& arh, int channel)
    {
        std::vector<double> values;
        for (const TArhLine& p : arh.Points)
            if (p.Channel == channel)
                values.push_back(p.Value);
        return values;
    }

    static void ExpectSameValues(const std::vector<double>& recorded, const std::vector<double>& graphed)
    {
        ASSERT_EQ(recorded.size(), graphed.size());
        for (std::size_t i = 0; i < recorded.size(); ++i)
            EXPECT_NEAR(recorded[i], graphed[i], 1e-9) << "point " << i;
    }
};
