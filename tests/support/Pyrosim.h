#pragma once
// A simulated instrument for tests: pyrosim on a fresh pseudo-terminal,
// served by a thread of its own, stopped by the destructor.
//
//   Pyrosim sim("Piro21");                // profile sim/profiles/Piro21.ini
//   TCommPortDriver port; port.SetPortName(sim.DevicePath()); port.Connect();
//   ... sim.Log() == QStringList{"73 01"} ...
//   sim.SetFaults(Pyrosim::Silent());
//   sim.ChangeState([](pyrosim::InstrumentState& s) { s.status = 0x05; });
//
// A scripted measurement: the stream waits for its start command, channel 1
// ramps from 1000 to 1100 in 2 s, steps to 900 and holds there.
//
//   Pyrosim sim("Piro21", 100, [](pyrosim::InstrumentState& s) {
//       s.streaming = false;
//       s.profiles[0].points = {{0, 1000}, {2, 1100}, {2, 900}};
//   });
//   ... open the port, send the start command (73, byte 1) ...
//
// Every frame after the start command's answer is the script's: the
// measurement with index i (one frame per channel, channel 1 first) is at
// i / rate seconds and carries the script's value at that time, to 0.001.
// Each start command, a change of the profiles and a stream switched on by
// ChangeState begin again at 0 s.
//
// The three profiles match data/ini/Piro21.pir, Piro32.pir and Piro45.pir;
// docs/protocol.md lists the commands the instrument answers.
#include "sim/Instrument.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <thread>

class Pyrosim {
public:
    // `profile` is a profile name of sim/profiles ("Piro21", "Piro32",
    // "Piro45") or a path to an INI file. `rate` overrides the profile's
    // frames per second; 0 keeps it. `setUp` changes the loaded state
    // before the instrument sends anything.
    explicit Pyrosim(const QString& profile = QStringLiteral("Piro21"), int rate = 0,
                     const std::function<void(pyrosim::InstrumentState&)>& setUp = {});
    ~Pyrosim();
    Pyrosim(const Pyrosim&) = delete;
    Pyrosim& operator=(const Pyrosim&) = delete;

    // The slave side of the pseudo-terminal, e.g. "/dev/pts/7".
    QString DevicePath() const;

    // Commands received so far, one line each: the code in decimal, then each
    // data byte as two upper-case hex digits: "73 01", "67 01 03 B6".
    QStringList Log() const;
    void ClearLog();
    // Runs the Qt event loop until `line` is logged or the time-out passes.
    bool WaitForLog(const QString& line, int timeoutMs = 2000) const;

    pyrosim::Faults Faults() const;
    void SetFaults(const pyrosim::Faults& faults);
    pyrosim::InstrumentState State() const;
    void ChangeState(const std::function<void(pyrosim::InstrumentState&)>& change);

    pyrosim::Instrument& Instrument() { return *instrument_; }

    // Faults of one kind, for SetFaults.
    static pyrosim::Faults Silent();
    static pyrosim::Faults BadChecksum();
    static pyrosim::Faults Refusing(std::set<int> codes);

private:
    std::unique_ptr<pyrosim::Instrument> instrument_;
    std::thread thread_;
};
