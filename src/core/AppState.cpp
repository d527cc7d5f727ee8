/*
 * Defines the program-wide variables and their setup and teardown. InitAppState calls DoneAppState
 * first, so a repeated call frees the earlier decoder and removes the resolver before creating and
 * installing new ones. DoneAppState removes the port resolver before it deletes the decoder.
 */
#include "core/AppState.h"

#include "core/PortMap.h"
#include "core/SettingsKeys.h"
#include "link/ComBuf.h"
#include "platform/CommPortDriver.h"

#include <QCoreApplication>

TComBuf* ComBuf = nullptr;
TArhDateFormat ArhDateFormat;
bool IsMeasuring = false;
bool FileLoaded = false;
bool FactoryMode = false;
QString ExeDir;
QString ArhivDir;
bool AutoSave = ProgSet::DefAutoSave;
bool NotConfirmClose = ProgSet::DefNotConfirmClose;
int MaxPoint = ProgSet::DefMaxPoint;

namespace {
constexpr std::uint32_t ComBufFrameLength = 7;
}

void InitAppState()
{
    DoneAppState();
    ComBuf = new TComBuf(ComBufFrameLength);
    ArhDateFormat = TArhDateFormat();
    IsMeasuring = false;
    FileLoaded = false;
    FactoryMode = false;
    ExeDir.clear();
    ArhivDir.clear();
    AutoSave = ProgSet::DefAutoSave;
    NotConfirmClose = ProgSet::DefNotConfirmClose;
    MaxPoint = ProgSet::DefMaxPoint;
    TCommPortDriver::SetPortResolver(ResolvePortDevice);
}

void DoneAppState()
{
    TCommPortDriver::SetPortResolver({});
    delete ComBuf;
    ComBuf = nullptr;
}

QString ApplicationExeDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    // The size check keeps a root "/" from being chopped to an empty string.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString ArhDayFolderName(TDateTime date) { return FormatDateTime(ArhDateFormat.QtDateFormat, date); }
