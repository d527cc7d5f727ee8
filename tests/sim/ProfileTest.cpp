/*
 * Checks LoadProfile, which turns a simulator profile INI file into an InstrumentState. The
 * shipped profiles are compared with the program's .pir description files, read through TIniFile.
 * Small files written to a temporary directory pin down each state key, how out-of-range values
 * are handled, and the [Profile] script keys. Every refusal is a std::runtime_error whose text
 * names the file and the offending key.
 */
#include "platform/IniFile.h"
#include "sim/Instrument.h"
#include "support/TempExeDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each profile must be the instrument that its description file describes:
// same graph modes with the same number of streamed values, same table layout.
TEST(Profiles, MatchTheDescriptionFilesOfTheirType)
{
    // For each type, the profile under sim/profiles and the .pir file under data/ini carry the
    // type number in their names.
    for (const char* type : {"21", "32", "45"}) {
        SCOPED_TRACE(type);
        const auto s = pyrosim::LoadProfile((SourceDir() + "/sim/profiles/Piro" + type + ".ini").toStdString());
        EXPECT_EQ(QString::number(s.typeNum), QString::fromLatin1(type));
        const TIniFile pir(SourceDir() + "/data/ini/Piro" + type + ".pir");
        // The ReadInteger defaults apply when the .pir file lacks the key.
        ASSERT_EQ(int(s.graphModes.size()), pir.ReadInteger("GraphMods", "GModsCount", 2));
        for (std::size_t i = 0; i < s.graphModes.size(); ++i) {
            const QString prefix = "GMods" + QString::number(int(i));
            EXPECT_EQ(QString::fromStdString(s.graphModes[i].title), pir.ReadString("GraphMods", prefix + "Title", ""));
            EXPECT_EQ(s.graphModes[i].channels, pir.ReadInteger("GraphMods", prefix + "LinesCount", 1));
        }
        // Only whether there is a second code column is compared. When there is, both code columns
        // have as many rows as the temperature column.
        EXPECT_EQ(s.aprocCodeNum == 2, pir.ReadInteger("Piro_Option", "AprocCodeNum", 1) == 2);
        EXPECT_EQ(s.aprocTemp.size(), s.aprocCode.size());
        if (s.aprocCodeNum == 2) {
            EXPECT_EQ(s.aprocCode2.size(), s.aprocCode.size());
        }
        EXPECT_GT(s.tempMax, s.tempMin);
    }
}

TEST(Profiles, RegulationPyrometerHasItsRegulationType)
{
    const auto s = pyrosim::LoadProfile((SourceDir() + "/sim/profiles/Piro45.ini").toStdString());
    // Both regulation types are accepted here; the program test sees 2 through the signature.
    EXPECT_TRUE(s.regulationType == 1 || s.regulationType == 2);
    EXPECT_EQ(s.graphModes[1].levels, std::vector<double>{45.0});
}

// The expectations show out-of-range values brought into range rather than refused. Mode1Channels
// 9 reads as 4, Active 5 as the last mode 1, Status 255 as 0x3F, and Rows 99 as 40 table rows.
// WorkMode fills its first five bytes and leaves the rest 0, and an explicit Rate leaves
// rateFollowsSpeed false.
TEST(Profiles, ReadsEveryStateKey)
{
    TempExeDir dir;
    dir.WriteFile("p.ini", "[Signature]\nTypeNum=7\nTempMin=-40\n"
                           "[GraphModes]\nCount=2\nMode1Channels=9\nActive=5\n"
                           "[State]\nStatus=255\nBlackOrder=777\nWorkMode=6,1,0,0,10\nClock=1,2,3,4,5,6,7\n"
                           "Temperature=-12.5\nBodyTemp=20.25\nStreaming=0\nRate=500\n"
                           "[Table]\nCodeNum=2\nRows=99\nTemp1=5\nCode1=6\nSecondCode1=-7\n");
    const auto s = pyrosim::LoadProfile(dir.File("p.ini").toStdString());
    EXPECT_EQ(s.typeNum, 7);
    EXPECT_EQ(s.tempMin, -40);
    EXPECT_EQ(s.graphModes[1].channels, 4);
    EXPECT_EQ(s.activeGraphMode, 1);
    EXPECT_EQ(s.status, 0x3F);
    EXPECT_EQ(s.blackOrder, 777);
    EXPECT_EQ(s.workMode[0], 6);
    EXPECT_EQ(s.workMode[4], 10);
    EXPECT_EQ(s.workMode[8], 0);
    EXPECT_EQ(s.clock[6], 7);
    EXPECT_DOUBLE_EQ(s.temperature, -12.5);
    EXPECT_DOUBLE_EQ(s.bodyTemp, 20.25);
    EXPECT_FALSE(s.streaming);
    EXPECT_EQ(s.rate, 500);
    EXPECT_FALSE(s.rateFollowsSpeed);
    ASSERT_EQ(s.aprocCode2.size(), 40u);
    // Table keys count rows from 1, so SecondCode1 fills element 0 of the second code column.
    EXPECT_EQ(s.aprocCode2[0], -7);
}

// Unlike the values brought into range above, these are refused: 300 is not a byte, hot is not a
// number, zero graph modes, and a file that does not exist.
TEST(Profiles, BadProfilesAreRefused)
{
    TempExeDir dir;
    dir.WriteFile("bytes.ini", "[State]\nWorkMode=3,300\n");
    dir.WriteFile("number.ini", "[State]\nTemperature=hot\n");
    dir.WriteFile("modes.ini", "[GraphModes]\nCount=0\n");
    for (const char* name : {"bytes.ini", "number.ini", "modes.ini", "missing.ini"})
        EXPECT_THROW(pyrosim::LoadProfile(dir.File(name).toStdString()), std::runtime_error) << name;
}

// Plain PointN keys script channel 1 (profiles[0]), and ChNPointM keys script channel N. Points
// are ordered by number, not by position in the file. Spaces around the values and equal times are
// allowed. The single Repeat key applies to every scripted channel.
TEST(Profiles, ReadsTheScriptedChannels)
{
    TempExeDir dir;
    // Keys in any letter case and order; the first of a repeated key counts.
    dir.WriteFile("p.ini", "[Profile]\nPoint2=2,1100\npoint1=0,1000\nPoint3 = 2 , -900.25\n"
                           "Ch3Point1=1.5,3\nCH3POINT2=4,5\nRepeat=1\nPoint1=9,9\n");
    const auto s = pyrosim::LoadProfile(dir.File("p.ini").toStdString());
    using Points = std::vector<pyrosim::ProfilePoint>;
    EXPECT_EQ(s.profiles[0].points, (Points{{0, 1000}, {2, 1100}, {2, -900.25}}));
    EXPECT_FALSE(s.profiles[1].Scripted());
    EXPECT_EQ(s.profiles[2].points, (Points{{1.5, 3}, {4, 5}}));
    EXPECT_FALSE(s.profiles[3].Scripted());
    EXPECT_TRUE(s.profiles[0].repeat);
    EXPECT_TRUE(s.profiles[2].repeat);

    // None of the shipped profiles scripts any channel.
    for (const char* name : {"Piro21", "Piro32", "Piro45"}) {
        const auto plain = pyrosim::LoadProfile((SourceDir() + "/sim/profiles/" + name + ".ini").toStdString());
        for (const auto& profile : plain.profiles)
            EXPECT_FALSE(profile.Scripted()) << name;
    }
}

// Ch1 keys are refused because channel 1 uses plain PointN, Ch5 because channels run 1 to 4, and
// Point0 because numbering starts at 1. The value bound ±8388.607 is the frame encoder's largest
// value. Each message quotes the key as written.
TEST(Profiles, FlawedScriptsAreRefusedNamingTheKey)
{
    const struct {
        const char* section;
        const char* message;
    } cases[] = {
        {"Point1=0;1000\n", "[Profile] Point1=0;1000: needs SECONDS,VALUE"},
        {"Point1=0\n", "[Profile] Point1=0: needs SECONDS,VALUE"},
        {"Point1=0,hot\n", "[Profile] Point1=0,hot: needs SECONDS,VALUE"},
        {"Point1=0,1\nPoint3=2,1\n", "[Profile] Point2 is missing before Point3"},
        {"Ch2Point2=0,1\n", "[Profile] Ch2Point1 is missing before Ch2Point2"},
        {"Point1=3,1\nPoint2=2,1\n", "[Profile] Point2: the time 2 s is before the previous point's 3 s"},
        {"Point1=-0.5,1\n", "[Profile] Point1: the time -0.5 s is not 0 or later"},
        {"Ch4Point1=0,9000\n", "[Profile] Ch4Point1: the value 9000 is outside -8388.607 to 8388.607"},
        {"Ch1Point1=0,1\n", "[Profile] Ch1Point1 is not a key of this section"},
        {"Ch5Point1=0,1\n", "[Profile] Ch5Point1 is not a key of this section"},
        {"Point0=0,1\n", "[Profile] Point0 is not a key of this section"},
        {"Piont1=0,1\n", "[Profile] Piont1 is not a key of this section"},
        {"Point1=0,1\nRepeat=yes\n", "[Profile] Repeat=yes: must be 0 or 1"},
    };
    TempExeDir dir;
    for (const auto& c : cases) {
        // Each case rewrites p.ini, so no case sees another's keys.
        dir.WriteFile("p.ini", QByteArray("[State]\nTemperature=1000\n[Profile]\n") + c.section);
        try {
            pyrosim::LoadProfile(dir.File("p.ini").toStdString());
            ADD_FAILURE() << "accepted: " << c.section;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
            // The message must also carry the profile's path.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(dir.File("p.ini").toStdString()));
        }
    }
}

}  // namespace
