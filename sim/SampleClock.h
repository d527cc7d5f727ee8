#pragma once
// The measurement stream's own time: measurements sent divided by the
// rate. A loaded machine or a late loop changes when a measurement leaves,
// never which time (and so which scripted value) it carries; at one rate
// the measurement with index i is at exactly i / rate seconds.

namespace pyrosim {

class SampleClock {
public:
    // The next measurement is at 0 s.
    void Restart() { *this = SampleClock(); }

    // The time of the measurement about to be sent at `rate` per second;
    // counts it as sent.
    double Tick(int rate)
    {
        if (rate != rate_) {
            // The new rate counts on from the time the old one reached.
            if (rate_ > 0)
                secondsAtRate_ += double(sent_) / rate_;
            sent_ = 0;
            rate_ = rate;
        }
        const double seconds = rate_ > 0 ? secondsAtRate_ + double(sent_) / rate_ : secondsAtRate_;
        ++sent_;
        return seconds;
    }

private:
    double secondsAtRate_ = 0.0;   // the time when the current rate took over
    long long sent_ = 0;           // measurements sent at the current rate
    int rate_ = 0;
};

}  // namespace pyrosim
