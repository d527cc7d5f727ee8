/*
 * Runs one command exchange on a serial port, and holds the library's error texts and value
 * encodings. RunCommand checks the request, refuses a port that is already in the process-wide
 * busy set, encodes the request and builds an Exchange. The Exchange marks the port busy and puts
 * its own Capture into the port's receive handler, restoring both when it is destroyed.
 * Exchange::Run hands on the bytes pending before the request and creates the AnswerWait. It then
 * writes the request and waits under a deadline that widens when frames show an instrument or an
 * answer begins. Frame bytes reach the previous handler throughout.
 */
#include "vendrix/Vendrix.h"

#include "device/PiroSignature.h"
#include "platform/Messages.h"
#include "vendrix/AnswerWait.h"
#include "vendrix/CommandSizes.h"
#include "vendrix/WireFormat.h"

#include <QDeadlineTimer>
#include <QSet>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

using vendrix::AnswerWait;
using vendrix::FitsCapacity;

using vendrix::kFirstByteTimeoutMs;
// From the start of an answer to its end: 2 x 259 + 2 bytes take 270 ms at
// 19200 baud, with frames in between.
constexpr int kAnswerTimeoutMs = 700;
constexpr int kWriteTimeoutMs = 500;

// Ports with an exchange in progress. A nested call on the same port, for example from the receive
// handler run during a wait, finds the port here and gets ErrBusy.
QSet<TCommPortDriver*>& BusyPorts()
{
    static QSet<TCommPortDriver*> busy;
    return busy;
}

// One exchange: owns the port's receive handler from construction to
// destruction and gives it back, sending frame bytes on to it meanwhile.
class Exchange {
public:
    // previous_ is copied before Capture replaces it, so the destructor can put the owner's
    // handler back.
    explicit Exchange(TCommPortDriver& port) : port_(port), previous_(port.OnReceiveData)
    {
        BusyPorts().insert(&port_);
        port_.OnReceiveData = Capture{this};
    }
    // Restores whatever previous_ holds by now, which Received may have changed to a handler the
    // owner set from inside its own.
    ~Exchange()
    {
        port_.OnReceiveData = previous_;
        BusyPorts().remove(&port_);
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    int Run(int code, const QByteArray& request, int capacity, std::vector<std::uint8_t>& answer,
            int firstByteTimeoutMs)
    {
        // Bytes received before the request: frames go on, stale answer
        // bytes are dropped.
        port_.DeliverPending();
        // Created only after the pending bytes have been delivered, so Received sees an empty
        // wait_ for them and keeps only their frame bytes.
        wait_.emplace(code);

        // A failed write is reported as a closed port only when the port is no longer connected.
        if (!port_.WriteAll(request, kWriteTimeoutMs))
            return port_.Connected() ? vendrix::ErrWriteFailed : vendrix::ErrPortClosed;

        // The deadline starts with the caller's first-byte wait, for example 50 ms in a scan;
        // fullWait is the kFirstByteTimeoutMs bound it may be stretched to.
        QDeadlineTimer deadline(firstByteTimeoutMs);
        const QDeadlineTimer fullWait(kFirstByteTimeoutMs);
        bool extended = false;
        while (!wait_->Done()) {
            // Frames on the line: an instrument is there and gets the full time.
            if (sawFrames_ && !wait_->Started() && fullWait.deadline() > deadline.deadline())
                deadline = fullWait;
            // When the start marker arrives, the deadline is reset once to kAnswerTimeoutMs from
            // now, even if more time remained; extended stops later passes from moving it again.
            if (wait_->Started() && !extended) {
                deadline.setRemainingTime(kAnswerTimeoutMs);
                extended = true;
            }
            if (deadline.hasExpired()) {
                // This thread may have been held up past the deadline while
                // the answer came: what has arrived counts, and a start or
                // frames seen only now move the deadline as above.
                const bool started = wait_->Started();
                const bool frames = sawFrames_;
                // A zero wait lets bytes already received reach Received before the final check; a
                // false return with the port gone means it has closed.
                if (!port_.WaitForData(0) && !port_.Connected())
                    return vendrix::ErrPortClosed;
                // Nothing new has arrived since the deadline passed, so the wait stops and Result
                // decides; otherwise the loop runs again so the moved deadline applies.
                if (wait_->Started() == started && sawFrames_ == frames)
                    break;
                continue;
            }
            // Waits at most the remaining time; a false return ends the exchange only when the
            // port has disconnected, otherwise the loop checks again.
            if (!port_.WaitForData(int(deadline.remainingTime())) && !port_.Connected())
                return vendrix::ErrPortClosed;
        }
        return wait_->Result(capacity, answer);
    }

private:
    // The callable stored in OnReceiveData; its type lets Received tell whether the port still
    // carries this exchange's capture.
    struct Capture {
        Exchange* exchange;
        void operator()(TCommPortDriver&, const QByteArray& bytes) const { exchange->Received(bytes); }
    };

    void Received(const QByteArray& bytes)
    {
        QByteArray frames;
        // Before wait_ exists, only frame bytes are kept and the stale answer bytes are discarded.
        if (wait_) {
            wait_->Receive(bytes, frames);
            // Only frames seen after the wait began are counted, and these are what let Run widen
            // the first-byte deadline.
            sawFrames_ = sawFrames_ || !frames.isEmpty();
        } else {
            for (char c : bytes)
                if (vendrix::wire::IsFrameByte(std::uint8_t(c)))
                    frames.append(c);
        }
        if (frames.isEmpty())
            return;
        const TCommPortDriver::ReceiveHandler handler = previous_;
        if (handler)
            handler(port_, frames);
        // The owner may have set a new handler from inside its own: that is
        // the one to give back.
        if (!port_.OnReceiveData.target<Capture>()) {
            previous_ = port_.OnReceiveData;
            port_.OnReceiveData = Capture{this};
        }
    }

    TCommPortDriver& port_;
    TCommPortDriver::ReceiveHandler previous_;
    // Empty until the request is about to leave: what arrives before it is
    // stale.
    std::optional<AnswerWait> wait_;
    bool sawFrames_ = false;   // while waiting for the answer
};

}  // namespace

namespace vendrix {

// Codes without a case: 0 and negative codes give an empty string, and other positive codes give a
// generic text with the number, so 42 ends in "(код 42)."
QString ErrorText(int code)
{
    switch (code) {
    case ErrNoAnswer: return QStringLiteral("Прибор не отвечает.");
    case ErrChecksum: return QStringLiteral("Ошибка контрольной суммы в ответе прибора.");
    case ErrNotSupported: return QStringLiteral("Команда не поддерживается прибором.");
    case ErrPortClosed: return QStringLiteral("Порт не открыт.");
    case ErrAnswerTooLong: return QStringLiteral("Ответ прибора длиннее ожидаемого.");
    case ErrBadAnswer: return QStringLiteral("Неверный ответ прибора.");
    case ErrBadRequest: return QStringLiteral("Неверные параметры команды.");
    case ErrWriteFailed: return QStringLiteral("Ошибка передачи команды в порт.");
    case ErrBadData: return QStringLiteral("Прибор отклонил данные команды.");
    case ErrNotNow: return QStringLiteral("Прибор не может выполнить команду в текущем режиме.");
    case ErrAccessDenied: return QStringLiteral("Нет доступа к команде.");
    case ErrRefused: return QStringLiteral("Прибор отказался выполнить команду.");
    case ErrBusy: return QStringLiteral("Порт занят другой командой.");
    default: break;
    }
    if (code <= 0)
        return QString();
    return QStringLiteral("Неизвестная ошибка обмена с прибором (код %1).").arg(code);
}

}  // namespace vendrix

namespace {

int RunCommand(TCommPortDriver& port, int code, unsigned char* data, int capacity, int& dataLength,
               int firstByteTimeoutMs)
{
    const int requestLength = vendrix::RequestLength(code, dataLength);
    // dataLength is cleared before any check, so every error return leaves it at 0; the request
    // length has already been taken from the table using the caller's count.
    dataLength = 0;
    // Rejects a code outside a byte, a length the table refuses (negative) or beyond kMaxData, a
    // request that does not fit the buffer, and a missing buffer for a nonempty request.
    if (code < 0 || code > 255 || requestLength < 0 || requestLength > vendrix::wire::kMaxData ||
        !FitsCapacity(std::size_t(requestLength), capacity) || (requestLength > 0 && data == nullptr))
        return vendrix::ErrBadRequest;
    if (!port.Connected())
        return vendrix::ErrPortClosed;
    // Checked after the connection, so a closed port reports ErrPortClosed even while it is busy.
    if (BusyPorts().contains(&port))
        return vendrix::ErrBusy;

    const QByteArray request = vendrix::wire::EncodeRequest(code, data, requestLength);
    std::vector<std::uint8_t> answer;
    // The temporary Exchange is destroyed at the end of this statement, so the port's handler is
    // back before the answer is copied.
    const int result = Exchange(port).Run(code, request, capacity, answer, firstByteTimeoutMs);
    if (result != vendrix::Ok)
        return result;
    // Result has already checked the answer's size against the capacity, so it fits in data; an
    // empty answer copies nothing, even when data is null.
    if (!answer.empty())
        std::memcpy(data, answer.data(), answer.size());
    dataLength = int(answer.size());
    return vendrix::Ok;
}

}  // namespace

int Command(TCommPortDriver& port, int code, unsigned char* data, int capacity, int& dataLength)
{
    return RunCommand(port, code, data, capacity, dataLength, kFirstByteTimeoutMs);
}

void ShowError(int code)
{
    if (code <= 0)
        return;
    MessageDlg(vendrix::ErrorText(code), DlgType::Error, MsgButtons::OK);
}

void ReadSignature(TCommPortDriver& port, TPiroSignature& signature, int firstByteTimeoutMs)
{
    static_assert(sizeof(TPiroSignature) == vendrix::kSignatureSize, "the signature is 20 bytes");
    unsigned char buffer[vendrix::kSignatureSize] = {};
    int length = 0;
    signature = TPiroSignature{};
    // A capacity of kSignatureSize - 1 admits up to 20 answer bytes; any length other than exactly
    // 20 leaves the zeroed record.
    if (RunCommand(port, vendrix::kSignatureCode, buffer, vendrix::kSignatureSize - 1, length, firstByteTimeoutMs) ==
            vendrix::Ok &&
        length == vendrix::kSignatureSize)
        std::memcpy(&signature, buffer, sizeof buffer);
}

// Bit 7 of b1 is the sign and the rest is the top of the magnitude. For example, b1 0x81, b2 0x02
// and b3 -1 give -(0x01 << 8 | 0x02) = -258; with b3 0x03 the result is -0x010203 = -66051.
int BytesToVal(unsigned char b1, unsigned char b2, int b3)
{
    const bool negative = (b1 & 0x80) != 0;
    int magnitude = 0;
    if (b3 < 0)
        magnitude = ((b1 & 0x7F) << 8) | b2;
    else
        magnitude = ((b1 & 0x7F) << 16) | (b2 << 8) | (b3 & 0xFF);
    return negative ? -magnitude : magnitude;
}

namespace {
// NaN becomes 0, and values at or beyond ±limit are clamped before rounding, so lround never
// overflows. With limit 0x7FFF, 40000.0 gives 32767; -2.5 rounds away from zero to -3.
long Whole(double value, long limit)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(limit))
        return limit;
    if (value <= -double(limit))
        return -limit;
    return std::lround(value);
}
}  // namespace

void ValTo2Bytes(unsigned char& b1, unsigned char& b2, double value)
{
    const long v = Whole(value, 0x7FFF);
    const unsigned long magnitude = static_cast<unsigned long>(v < 0 ? -v : v);
    // The inverse of BytesToVal: -258.4 rounds to -258, whose magnitude is 0x0102, so b1 = 0x01 |
    // 0x80 = 0x81 and b2 = 0x02.
    b1 = static_cast<unsigned char>(((magnitude >> 8) & 0x7F) | (v < 0 ? 0x80 : 0));
    b2 = static_cast<unsigned char>(magnitude & 0xFF);
}

void ValTo3Bytes(unsigned char& b1, unsigned char& b2, unsigned char& b3, double value)
{
    // The same layout over three bytes; 9000000.0 clamps to 0x7FFFFF and gives 0x7F, 0xFF, 0xFF.
    const long v = Whole(value, 0x7FFFFF);
    const unsigned long magnitude = static_cast<unsigned long>(v < 0 ? -v : v);
    b1 = static_cast<unsigned char>(((magnitude >> 16) & 0x7F) | (v < 0 ? 0x80 : 0));
    b2 = static_cast<unsigned char>((magnitude >> 8) & 0xFF);
    b3 = static_cast<unsigned char>(magnitude & 0xFF);
}
