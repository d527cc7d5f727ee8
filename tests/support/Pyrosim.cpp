/*
 * Runs a pyrosim instrument for a test on a thread of its own. The constructor loads a profile,
 * applies the rate and the caller's changes to the state, opens the pseudo-terminal and only then
 * starts the thread; the destructor stops the instrument and joins the thread. The other methods
 * hand their work to the instrument and turn std::string into QString, and the static helpers
 * build Faults with a single flag set.
 */
#include "support/Pyrosim.h"

#include "support/EventLoop.h"
#include "support/TempExeDir.h"

#include <QFileInfo>
#include <stdexcept>

namespace {
// A slash or an ".ini" ending means a path, which is taken as it is; any other text is a profile
// name, so "Piro21" becomes SourceDir() + "/sim/profiles/Piro21.ini".
QString ProfilePath(const QString& profile)
{
    if (profile.contains('/') || profile.endsWith(QStringLiteral(".ini")))
        return profile;
    return SourceDir() + "/sim/profiles/" + profile + ".ini";
}
}  // namespace

Pyrosim::Pyrosim(const QString& profile, int rate, const std::function<void(pyrosim::InstrumentState&)>& setUp)
{
    pyrosim::InstrumentState state = pyrosim::LoadProfile(ProfilePath(profile).toStdString());
    // Only a positive rate is applied, and rateFollowsSpeed is cleared so the rate stays fixed; 0
    // or a negative rate keeps the profile's own.
    if (rate > 0) {
        state.rate = rate;
        state.rateFollowsSpeed = false;
    }
    if (setUp)
        setUp(state);
    instrument_ = std::make_unique<pyrosim::Instrument>(std::move(state));
    instrument_->OpenPty();
    // The thread captures `this`, so it must be joined before instrument_ is destroyed, which the
    // destructor does.
    thread_ = std::thread([this] { instrument_->Run(); });
}

Pyrosim::~Pyrosim()
{
    // Stop comes before the join so that Run can return and the join can end.
    instrument_->Stop();
    if (thread_.joinable())
        thread_.join();
}

QString Pyrosim::DevicePath() const
{
    return QString::fromStdString(instrument_->DevicePath());
}

QStringList Pyrosim::Log() const
{
    QStringList lines;
    for (const auto& line : instrument_->Log())
        lines << QString::fromStdString(line);
    return lines;
}

void Pyrosim::ClearLog()
{
    instrument_->ClearLog();
}

bool Pyrosim::WaitForLog(const QString& line, int timeoutMs) const
{
    // Each check copies the whole log and looks for an exact line, not a prefix.
    return PumpUntil([&] { return Log().contains(line); }, timeoutMs);
}

pyrosim::Faults Pyrosim::Faults() const
{
    return instrument_->CurrentFaults();
}

void Pyrosim::SetFaults(const pyrosim::Faults& faults)
{
    instrument_->SetFaults(faults);
}

pyrosim::InstrumentState Pyrosim::State() const
{
    return instrument_->State();
}

void Pyrosim::ChangeState(const std::function<void(pyrosim::InstrumentState&)>& change)
{
    instrument_->ChangeState(change);
}

pyrosim::Faults Pyrosim::Silent()
{
    pyrosim::Faults f;
    f.silent = true;
    return f;
}

pyrosim::Faults Pyrosim::BadChecksum()
{
    pyrosim::Faults f;
    f.badChecksum = true;
    return f;
}

pyrosim::Faults Pyrosim::Refusing(std::set<int> codes)
{
    pyrosim::Faults f;
    f.refused = std::move(codes);
    return f;
}
