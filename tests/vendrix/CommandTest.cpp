/*
 * Google Test cases that drive Command and ReadSignature through the PortOnPyrosim fixture's port
 * against the simulated instrument `sim`. Each case may reshape the instrument with ChangeState,
 * inject line faults with SetFaults or reopen as another model with Open, then make one or more
 * calls. It then checks the returned vendrix code, the DataLength written back, the buffer
 * contents and `sim->Log()`. That log holds each request that reached the line as its decimal code
 * followed by the data bytes in hex, so it shows exactly what went out and what was held back.
 */
#include "vendrix/VendrixTestSupport.h"

#include "device/PiroSignature.h"

#include <QStringList>
#include <QThread>
#include <cstring>
#include <vector>

namespace {

using CommandOnPyrosim = PortOnPyrosim;

// With the fixture's default instrument, the signature request goes out as a bare command 1 with
// no data bytes.
TEST_F(CommandOnPyrosim, SignatureCarriesAllTwentyBytes)
{
    TPiroSignature signature;
    ReadSignature(*port, signature);
    EXPECT_EQ(signature.TypeNum, 21);
    EXPECT_EQ(signature.Variant, 5);
    EXPECT_EQ(signature.PlantNumber, 1234);
    EXPECT_EQ(signature.WaveLength1, 1600);
    EXPECT_EQ(signature.WaveLength2, 0);
    EXPECT_EQ(signature.TempMin, 400);
    EXPECT_EQ(signature.TempMax, 1800);
    EXPECT_EQ(signature.AligningIndex, 150);
    EXPECT_EQ(signature.ProgramVersion, 12);
    EXPECT_EQ(signature.RegulationType, 0);
    EXPECT_EQ(sim->Log(), QStringList{"1"});
}

TEST_F(CommandOnPyrosim, SignatureFieldsSpanTheirWholeWidth)
{
    // Values near the edges of each field's range, including a negative TempMin and a 32-bit
    // TempMax, show that no field is truncated or sign-mangled on the way back.
    sim->ChangeState([](pyrosim::InstrumentState& s) {
        s.typeNum = 250;
        s.plantNumber = 0xFEDC;
        s.tempMin = -273;
        s.tempMax = 0x12345678;
        s.aligningIndex = 0xABCD;
        s.regulationType = 3;
    });
    TPiroSignature signature;
    ReadSignature(*port, signature);
    EXPECT_EQ(signature.TypeNum, 250);
    EXPECT_EQ(signature.PlantNumber, 0xFEDC);
    EXPECT_EQ(signature.TempMin, -273);
    EXPECT_EQ(signature.TempMax, 0x12345678);
    EXPECT_EQ(signature.AligningIndex, 0xABCD);
    EXPECT_EQ(signature.RegulationType, 3);
}

TEST_F(CommandOnPyrosim, SilentInstrumentLeavesTypeNumberZero)
{
    // The first fault flag makes the instrument silent. The signature is pre-filled so the test
    // can show that ReadSignature zeroes it rather than leaving old values.
    sim->SetFaults({true, false, {}, false, 0, 0});
    TPiroSignature signature;
    signature.TypeNum = 77;
    signature.TempMax = 5;
    ReadSignature(*port, signature);
    EXPECT_EQ(signature.TypeNum, 0);
    EXPECT_EQ(signature.TempMax, 0);
}

// A port scan waits briefly for the signature, unless measurement frames on
// the line show that an instrument is there; the full wait stays for a
// port the user chose. The margins leave room for a loaded machine.
TEST_F(CommandOnPyrosim, ScanWaitsBrieflyUnlessFramesShowAnInstrument)
{
    // The quiet instrument with a 250 ms delay misses the 100 ms scan wait and gives TypeNum 0.
    // The same instrument delayed 150 ms succeeds on a chosen port with kFirstByteTimeoutMs. A
    // streaming one succeeds even with a 200 ms delay and a 100 ms wait.
    const struct {
        const char* name;
        bool streaming;
        int answerDelayMs;
        int waitMs;
        int typeNum;
    } cases[] = {
        {"prompt instrument, scan", false, 0, 200, 21},
        {"slow quiet instrument, scan", false, 250, 100, 0},
        {"slow quiet instrument, chosen port", false, 150, vendrix::kFirstByteTimeoutMs, 21},
        {"slow streaming instrument, scan", true, 200, 100, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(QStringLiteral("Piro21"), 100);
        sim->ChangeState([&](pyrosim::InstrumentState& s) { s.streaming = c.streaming; });
        // Frames sent before the stream stopped are not the instrument's news.
        QThread::msleep(30);
        // Delivers whatever frames are already queued so they are not counted as evidence during
        // the signature wait.
        port->DeliverPending();
        pyrosim::Faults faults;
        faults.answerDelayMs = c.answerDelayMs;
        sim->SetFaults(faults);
        TPiroSignature signature;
        ReadSignature(*port, signature, c.waitMs);
        EXPECT_EQ(signature.TypeNum, c.typeNum);
    }
}

// The window thread can be held up past the deadline while the answer
// arrives, here by a slow frame handler: the bytes waiting on the line count
// before the time-out does.
TEST_F(CommandOnPyrosim, AnswerThatArrivedWhileTheThreadWasHeldUpIsTaken)
{
    Open(QStringLiteral("Piro21"), 100);
    QThread::msleep(30);
    port->DeliverPending();
    bool heldUp = false;
    // Only the first received frame stalls the handler, for longer than kFirstByteTimeoutMs; later
    // calls just keep heldUp set.
    port->OnReceiveData = [&heldUp](TCommPortDriver&, const QByteArray&) {
        if (!heldUp)
            QThread::msleep(vendrix::kFirstByteTimeoutMs + 100);
        heldUp = true;
    };
    pyrosim::Faults faults;
    faults.answerDelayMs = 20;   // after the first frame
    sim->SetFaults(faults);
    TPiroSignature signature;
    ReadSignature(*port, signature, vendrix::kScanFirstByteTimeoutMs);
    EXPECT_TRUE(heldUp);
    EXPECT_EQ(signature.TypeNum, 21);
}

TEST_F(CommandOnPyrosim, CoefficientWrittenIsReadBack)
{
    // The first byte 1 asks for the flash copy to be written as well. 873 is 0x0369, so the
    // request is logged as "67 01 03 69".
    unsigned char data[3] = {1, 0, 0};
    ValTo2Bytes(data[1], data[2], 873);
    int length = 3;
    // Capacity is the last usable index, so 2 covers the three-byte buffer. A write answers with
    // no data, so length comes back 0.
    ASSERT_EQ(Command(*port, 67, data, 2, length), vendrix::Ok);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(sim->State().blackOrder, 873);
    EXPECT_EQ(sim->State().blackOrderFlash, 873);

    unsigned char answer[3] = {};
    length = 0;
    // Reading coefficient 3 returns three bytes: the flag byte followed by the two value bytes.
    ASSERT_EQ(Command(*port, 3, answer, 2, length), vendrix::Ok);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(BytesToVal(answer[1], answer[2], -1), 873);
    EXPECT_EQ(sim->Log(), (QStringList{"67 01 03 69", "3"}));
}

TEST_F(CommandOnPyrosim, CoefficientNotForFlashKeepsTheStoredOne)
{
    // Flag byte 0 updates only the working value; blackOrderFlash keeps the simulator's stored
    // 950.
    unsigned char data[3] = {0, 0, 0};
    ValTo2Bytes(data[1], data[2], 500);
    int length = 3;
    ASSERT_EQ(Command(*port, 67, data, 2, length), vendrix::Ok);
    EXPECT_EQ(sim->State().blackOrder, 500);
    EXPECT_EQ(sim->State().blackOrderFlash, 950);
}

// Callers pass DataLength 0 for these requests, or nothing at all: the
// protocol's request size is what must go out.
TEST_F(CommandOnPyrosim, FixedSizeRequestsIgnoreDataLength)
{
    Open(QStringLiteral("Piro32"));
    unsigned char mode = 2;
    int length = 0;
    // DataLength 0 is passed, yet the log shows "71 02": the mode byte is sent anyway. The
    // simulator stores 1 for a sent 2, while command 10 reads back 2.
    ASSERT_EQ(Command(*port, 71, &mode, 0, length), vendrix::Ok);
    EXPECT_EQ(sim->State().activeGraphMode, 1);

    unsigned char read = 0;
    length = 1;
    ASSERT_EQ(Command(*port, 10, &read, 0, length), vendrix::Ok);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(read, 2);

    unsigned char temps[4] = {};
    length = 12345;  // the housing-temperature reader leaves it unset
    // Each temperature is a 16-bit value in hundredths above -273, so 28 degrees is 30100 in
    // hundredths, or 0x7594.
    ASSERT_EQ(Command(*port, 15, temps, 3, length), vendrix::Ok);
    ASSERT_EQ(length, 4);
    EXPECT_NEAR((temps[0] * 256 + temps[1]) / 100.0 - 273, 28.0, 0.01);
    EXPECT_NEAR((temps[2] * 256 + temps[3]) / 100.0 - 273, 30.0, 0.01);
    EXPECT_EQ(sim->Log(), (QStringList{"71 02", "10", "15"}));
}

TEST_F(CommandOnPyrosim, WorkModeWrittenIsReadBack)
{
    // The trailing 0xEE bytes lie past the nine-byte mode record and must not appear in the
    // request.
    unsigned char mode[12] = {6, 200, 0, 0, 0, 0, 0, 2, 1, 0xEE, 0xEE, 0xEE};
    ValTo2Bytes(mode[3], mode[4], -50);
    ValTo2Bytes(mode[5], mode[6], 1500);
    int length = 0;
    ASSERT_EQ(Command(*port, 81, mode, 12, length), vendrix::Ok);
    // -50 goes out as 80 32, with the high bit set over magnitude 0x32, and 1500 goes out as 05
    // DC. Only nine data bytes follow the code.
    EXPECT_EQ(sim->Log().last(), QStringLiteral("81 06 C8 00 80 32 05 DC 02 01"));
    EXPECT_EQ(sim->State().rate, 1);

    unsigned char back[12] = {};
    length = 0;
    ASSERT_EQ(Command(*port, 13, back, 12, length), vendrix::Ok);
    ASSERT_EQ(length, 9);
    EXPECT_EQ(std::memcmp(back, mode, 9), 0);
    EXPECT_EQ(BytesToVal(back[3], back[4], -1), -50);
}

TEST_F(CommandOnPyrosim, ClockSetAndRunState)
{
    unsigned char clock[7] = {5, 4, 3, 7, 31, 12, 99};
    int length = 7;
    // Capacity 127 on a seven-byte buffer is accepted because command 70 has a fixed seven-byte
    // request. The log shows 99 as 63 and 31 as 1F.
    ASSERT_EQ(Command(*port, 70, clock, 127, length), vendrix::Ok);
    const auto state = sim->State();
    EXPECT_EQ(std::vector<int>(state.clock.begin(), state.clock.end()), (std::vector<int>{5, 4, 3, 7, 31, 12, 99}));

    unsigned char run = 0;
    length = 1;
    ASSERT_EQ(Command(*port, 73, &run, 0, length), vendrix::Ok);
    EXPECT_FALSE(sim->State().streaming);
    run = 1;
    length = 1;
    ASSERT_EQ(Command(*port, 73, &run, 0, length), vendrix::Ok);
    EXPECT_TRUE(sim->State().streaming);
    EXPECT_EQ(sim->Log(), (QStringList{"70 05 04 03 07 1F 0C 63", "73 00", "73 01"}));
}

TEST_F(CommandOnPyrosim, SwitchedOffInstrumentAnswersThenFallsSilent)
{
    unsigned char off = 3;
    int length = 1;
    // Run-state 3 powers the instrument off. It still answers this request, but the next one gets
    // ErrNoAnswer.
    EXPECT_EQ(Command(*port, 73, &off, 0, length), vendrix::Ok);
    EXPECT_TRUE(sim->State().poweredOff);
    unsigned char data[3] = {};
    length = 0;
    EXPECT_EQ(Command(*port, 3, data, 2, length), vendrix::ErrNoAnswer);
}

TEST_F(CommandOnPyrosim, FullTableColumnOf120BytesWritesAndReadsBack)
{
    unsigned char column[120];
    for (int row = 0; row < 40; ++row)
        ValTo3Bytes(column[3 * row], column[3 * row + 1], column[3 * row + 2],
                    row % 2 ? -8388607 + row : 8388607 - row * 1000);
    int length = 120;
    ASSERT_EQ(Command(*port, 68, column, 119, length), vendrix::Ok);
    EXPECT_EQ(sim->State().aprocCode.size(), 40u);
    EXPECT_EQ(sim->State().aprocCode[1], -8388606);
    // The logged line is "68" plus 120 entries of " XX", three characters each.
    EXPECT_EQ(sim->Log().last().size(), 2 + 120 * 3);

    unsigned char back[120] = {};
    length = 0;
    ASSERT_EQ(Command(*port, 4, back, 119, length), vendrix::Ok);
    EXPECT_EQ(length, 120);
    EXPECT_EQ(std::memcmp(back, column, 120), 0);
}

TEST_F(CommandOnPyrosim, SecondCodeColumnOnlyOnTwoCodeInstruments)
{
    unsigned char data[120] = {};
    int length = 0;
    // The fixture's default Piro21 refuses the second column. Reopening as Piro32 below makes it
    // available.
    EXPECT_EQ(Command(*port, 21, data, 119, length), vendrix::ErrNotSupported);

    Open(QStringLiteral("Piro32"));
    length = 0;
    ASSERT_EQ(Command(*port, 21, data, 119, length), vendrix::Ok);
    const std::vector<std::int32_t> column = sim->State().aprocCode2;
    ASSERT_GE(column.size(), 2u);
    // The answer length follows the instrument's current column size at three bytes per entry, not
    // the 120-byte buffer.
    ASSERT_EQ(length, 3 * int(column.size()));
    EXPECT_EQ(BytesToVal(data[0], data[1], data[2]), column.front());
    EXPECT_EQ(BytesToVal(data[length - 3], data[length - 2], data[length - 1]), column.back());

    ValTo3Bytes(data[0], data[1], data[2], 123456);
    length = 3;
    ASSERT_EQ(Command(*port, 89, data, 119, length), vendrix::Ok);
    // Writing three bytes with command 89 replaces the whole second column with a single entry.
    EXPECT_EQ(sim->State().aprocCode2, std::vector<std::int32_t>{123456});
}

// One fault scenario: the injected faults and the vendrix code Command must return for them.
struct FaultCase {
    const char* name;
    pyrosim::Faults faults;
    int expected;
};

// Each fault must give its own code, leave DataLength 0 and not touch the
// buffer, least of all past Capacity.
TEST_F(CommandOnPyrosim, FaultsGiveTheirCodesAndWriteNothing)
{
    const FaultCase cases[] = {
        {"silent", {true, false, {}, false, 0, 0}, vendrix::ErrNoAnswer},
        {"checksum", {false, true, {}, false, 0, 0}, vendrix::ErrChecksum},
        {"refused", {false, false, {13}, false, 0, 0}, vendrix::ErrNotSupported},
        {"answer of the wrong size", {false, false, {}, false, 1, 0}, vendrix::ErrBadAnswer},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim->SetFaults(c.faults);
        std::array<unsigned char, 16> buffer;
        buffer.fill(0xAA);
        int length = 0;
        // Command 13 with capacity 11 would otherwise succeed, as the final call after
        // SetFaults({}) shows, so each failure comes from the fault alone.
        EXPECT_EQ(Command(*port, 13, buffer.data(), 11, length), c.expected);
        EXPECT_EQ(length, 0);
        for (unsigned char b : buffer)
            EXPECT_EQ(b, 0xAA);
    }
    sim->SetFaults({});
    std::array<unsigned char, 16> buffer{};
    int length = 0;
    EXPECT_EQ(Command(*port, 13, buffer.data(), 11, length), vendrix::Ok);
}

TEST_F(CommandOnPyrosim, AnswerLongerThanCapacityWritesNothingPastIt)
{
    // Command 13 answers 9 bytes; a buffer of 8 holds only indices 0..7.
    std::array<unsigned char, 12> buffer;
    buffer.fill(0x5A);
    int length = 0;
    // Capacity 7 means eight bytes, but command 13 answers nine, so the call is refused before
    // anything is copied.
    EXPECT_EQ(Command(*port, 13, buffer.data(), 7, length), vendrix::ErrAnswerTooLong);
    EXPECT_EQ(length, 0);
    for (unsigned char b : buffer)
        EXPECT_EQ(b, 0x5A);

    // Exactly Capacity + 1 bytes fit.
    length = 0;
    EXPECT_EQ(Command(*port, 13, buffer.data(), 8, length), vendrix::Ok);
    EXPECT_EQ(length, 9);
    // Index 9 is past the nine answer bytes and must keep the fill value.
    EXPECT_EQ(buffer[9], 0x5A);
}

// The clock is sent from a 7-byte buffer with Capacity 127: an answer that
// is longer than the command's must not be written into it.
TEST_F(CommandOnPyrosim, OverlongAnswerToAKnownCommandIsNotTrustedToFit)
{
    // The fifth fault value lengthens the answer, by 8 bytes here. The guard array directly after
    // the clock bytes would catch any write beyond seven.
    sim->SetFaults({false, false, {}, false, 8, 0});
    struct {
        unsigned char clock[7] = {0, 0, 12, 1, 1, 1, 26};
        unsigned char guard[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    } buffer;
    int length = 7;
    EXPECT_EQ(Command(*port, 70, buffer.clock, 127, length), vendrix::ErrBadAnswer);
    EXPECT_EQ(length, 0);
    for (unsigned char b : buffer.guard)
        EXPECT_EQ(b, 0xAA);
}

// A late answer must not be taken for the answer of a later command.
TEST_F(CommandOnPyrosim, LateAnswerIsNotTakenForTheNextOne)
{
    // The last fault value makes answers arrive 450 ms late, too late for command 3 to get a
    // reply.
    sim->SetFaults({false, false, {}, false, 0, 450});
    unsigned char coefficient[3] = {};
    int length = 0;
    EXPECT_EQ(Command(*port, 3, coefficient, 2, length), vendrix::ErrNoAnswer);
    // This one's answer comes late as well, after the one to command 3.
    unsigned char mode[12] = {};
    length = 0;
    // This succeeds with command 13's own record (3, 10, ...) even though command 3's late answer
    // arrives first.
    ASSERT_EQ(Command(*port, 13, mode, 11, length), vendrix::Ok);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(mode[0], 3);
    EXPECT_EQ(mode[1], 10);

    // A late answer already waiting when the same request goes out again is
    // stale: the fresh answer counts.
    length = 0;
    EXPECT_EQ(Command(*port, 3, coefficient, 2, length), vendrix::ErrNoAnswer);
    // Waits long enough for the second late answer to command 3 to land before the faults are
    // cleared.
    QThread::msleep(300);
    sim->SetFaults({});
    sim->ChangeState([](pyrosim::InstrumentState& s) { s.blackOrder = 500; });
    length = 0;
    ASSERT_EQ(Command(*port, 3, coefficient, 2, length), vendrix::Ok);
    // 500 is set only after the stale answer went out, so reading 500 proves the fresh answer was
    // used.
    EXPECT_EQ(BytesToVal(coefficient[1], coefficient[2], -1), 500);
}

TEST_F(CommandOnPyrosim, InstrumentRefusalsMapToTheirCodes)
{
    unsigned char mode = 9;   // no such graph mode
    int length = 0;
    // Unlike the bad requests below, both refusals appear in the log, so the instrument itself
    // rejected them.
    EXPECT_EQ(Command(*port, 71, &mode, 0, length), vendrix::ErrBadData);
    unsigned char data[4] = {};
    length = 0;
    EXPECT_EQ(Command(*port, 200, data, 3, length), vendrix::ErrNotSupported);
    EXPECT_EQ(sim->Log(), (QStringList{"71 09", "200"}));
}

TEST_F(CommandOnPyrosim, BadRequestsNeverReachTheLine)
{
    unsigned char data[8] = {};
    struct Bad {
        int code;
        unsigned char* buffer;
        int capacity;
        int length;
    };
    // Each case is rejected before sending: an overlong or missing buffer, codes outside 0..255,
    // or a negative capacity.
    const Bad cases[] = {
        {68, data, 7, 9},     // more request bytes than the buffer holds
        {68, data, 300, 256}, // more than the protocol carries
        {68, nullptr, 7, 3},  // no buffer
        {256, data, 7, 0},    // no such code
        {-1, data, 7, 0},
        {67, data, 1, 3},     // fixed request larger than the buffer
        {67, data, -1, 3},
    };
    for (const Bad& c : cases) {
        int length = c.length;
        EXPECT_EQ(Command(*port, c.code, c.buffer, c.capacity, length), vendrix::ErrBadRequest) << c.code;
        EXPECT_EQ(length, 0);
    }
    unsigned char probe[3] = {};
    int length = 0;
    ASSERT_EQ(Command(*port, 3, probe, 2, length), vendrix::Ok);
    // Only the valid probe appears in the log, so none of the rejected requests was sent.
    EXPECT_EQ(sim->Log(), QStringList{"3"});
}

TEST_F(CommandOnPyrosim, ClosedPortGivesThePortCode)
{
    // With the port disconnected, Command reports ErrPortClosed and ReadSignature leaves TypeNum
    // 0.
    port->Disconnect();
    unsigned char data[3] = {};
    int length = 0;
    EXPECT_EQ(Command(*port, 3, data, 2, length), vendrix::ErrPortClosed);
    TPiroSignature signature;
    ReadSignature(*port, signature);
    EXPECT_EQ(signature.TypeNum, 0);
}

TEST_F(CommandOnPyrosim, NestedCommandFromTheReceiveHandlerIsRefused)
{
    int nested = -1;
    // The handler issues one Command from inside a receive callback. Setting nested stops it from
    // trying again on later frames.
    port->OnReceiveData = [&](TCommPortDriver& p, const QByteArray&) {
        if (nested != -1)
            return;
        unsigned char data[3] = {};
        int length = 0;
        nested = Command(p, 3, data, 2, length);
    };
    unsigned char data[12] = {};
    int length = 0;
    // A slow stream may not deliver a frame inside the first exchange.
    for (int i = 0; i < 20 && nested == -1; ++i)
        ASSERT_EQ(Command(*port, 13, data, 11, length), vendrix::Ok);
    // The outer calls all succeed; only the inner call made during an exchange is turned away with
    // ErrBusy.
    EXPECT_EQ(nested, vendrix::ErrBusy);
}

}  // namespace
