// Windows-1251 conversion both ways. Every byte string survives the round
// trip through text exactly; text survives the round trip through bytes
// except for characters outside the code page, each of which (a surrogate
// pair counting as one) becomes one "?", and converting once more changes
// nothing.
#include "FuzzSupport.h"
#include "platform/Cp1251.h"

#include <QSet>
#include <cstring>

namespace {

// The 256 characters of the code page.
const QSet<QChar>& CodePage()
{
    static const QSet<QChar> chars = [] {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = Cp1251ToString(all);
        return QSet<QChar>(text.begin(), text.end());
    }();
    return chars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = Cp1251ToString(bytes);
    FUZZ_CHECK(text.size() == bytes.size(), Hex(bytes));
    FUZZ_CHECK(StringToCp1251(text) == bytes, Hex(bytes));

    // The same bytes read as UTF-16 text, which holds any character.
    QString any(qsizetype(size / 2), Qt::Uninitialized);
    if (!any.isEmpty())
        std::memcpy(any.data(), data, std::size_t(any.size()) * 2);
    const QByteArray encoded = StringToCp1251(any);
    const QString decoded = Cp1251ToString(encoded);
    const QString detail = Hex(QByteArray(reinterpret_cast<const char*>(any.utf16()), any.size() * 2));
    qsizetype j = 0;
    for (qsizetype i = 0; i < any.size(); ++i, ++j) {
        FUZZ_CHECK(j < decoded.size(), detail);
        const QChar c = any[i];
        if (c.isHighSurrogate() && i + 1 < any.size() && any[i + 1].isLowSurrogate()) {
            FUZZ_CHECK(decoded[j] == QLatin1Char('?'), detail);
            ++i;
            continue;
        }
        FUZZ_CHECK(decoded[j] == (CodePage().contains(c) ? c : QLatin1Char('?')), detail);
    }
    FUZZ_CHECK(j == decoded.size() && encoded.size() == decoded.size(), detail);
    FUZZ_CHECK(StringToCp1251(decoded) == encoded, detail);
    return 0;
}
