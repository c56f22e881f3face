#include "codetables.h"

#include "codepage.h"

#include <array>
#include <memory>

namespace {

struct CodeTable {
    int number;
    const char *name;
    const char *codec; // Qt's name for it; null: decoded by halfWidthKatakana
    unsigned codePage; // Windows's number for it
};

const CodeTable codeTables[] = {
    {0, "PC437", "IBM437", 437},           {1, "Katakana", nullptr, 0},  {2, "PC850", "IBM850", 850},
    {3, "PC860", "IBM860", 860},           {4, "PC863", "IBM863", 863},  {5, "PC865", "IBM865", 865},
    {16, "WPC1252", "windows-1252", 1252}, {17, "PC866", "IBM866", 866}, {18, "PC852", "IBM852", 852},
    {19, "PC858", "IBM00858", 858},
};

const CodeTable *codeTable(int number) {
    for (const CodeTable &table : codeTables)
        if (table.number == number)
            return &table;
    return nullptr;
}

// The Katakana table: ASCII below 0x80 and JIS X 0201's half-width katakana from 0xA1 to 0xDF. Its block
// graphics elsewhere have no character of their own, so they show as the replacement character.
QString halfWidthKatakana(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            text += QLatin1Char(char(value));
        else if (value >= 0xA1 && value <= 0xDF)
            text += QChar(0xFF61 + (value - 0xA1));
        else
            text += QChar::ReplacementCharacter;
    }
    return text;
}

// The twelve ASCII positions the international character sets replace, and what each set prints there.
constexpr std::array<char, 12> replacedBytes = {'#', '$', '@', '[', '\\', ']', '^', '`', '{', '|', '}', '~'};

struct CharacterSet {
    const char *name;
    const char16_t *characters; // one for each of replacedBytes
};

const CharacterSet characterSets[] = {
    {"U.S.A.", u"#$@[\\]^`{|}~"},
    {"France", u"#$à°ç§^`éùè¨"},
    {"Germany", u"#$§ÄÖÜ^`äöüß"},
    {"U.K.", u"£$@[\\]^`{|}~"},
    {"Denmark I", u"#$@ÆØÅ^`æøå~"},
    {"Sweden", u"#¤ÉÄÖÅÜéäöåü"},
    {"Italy", u"#$@°\\é^ùàòèì"},
    {"Spain I", u"₧$@¡Ñ¿^`¨ñ}~"},
    {"Japan", u"#$@[¥]^`{|}~"},
    {"Norway", u"#¤ÉÆØÅÜéæøåü"},
    {"Denmark II", u"#$ÉÆØÅÜéæøåü"},
    {"Spain II", u"#$á¡Ñ¿é`íñóú"},
    {"Latin America", u"#$á¡Ñ¿éüíñóú"},
    {"Korea", u"#$@[₩]^`{|}~"},
    {"Slovenia/Croatia", u"#$ŽŠĐĆČžšđćč"},
    {"China", u"#¥@[\\]^`{|}~"},
};

QString decoded(QByteArrayView bytes, const PrintMode &mode) {
    if (mode.chinese) {
        static const CodePageDecoder gbk("GBK", 936);
        return gbk.decode(bytes);
    }
    const CodeTable *table = codeTable(mode.codeTable);
    if (!table->codec)
        return halfWidthKatakana(bytes);
    // One decoder for each table, made once: text runs are many and short.
    static const std::array<std::unique_ptr<CodePageDecoder>, std::size(codeTables)> decoders = [] {
        std::array<std::unique_ptr<CodePageDecoder>, std::size(codeTables)> made;
        for (size_t i = 0; i < made.size(); ++i)
            if (codeTables[i].codec)
                made[i] = std::make_unique<CodePageDecoder>(codeTables[i].codec, codeTables[i].codePage);
        return made;
    }();
    return decoders[size_t(table - codeTables)]->decode(bytes);
}

} // namespace

QString codeTableName(int table) {
    const CodeTable *found = codeTable(table);
    return found ? QLatin1String(found->name) : QString();
}

QString characterSetName(int set) {
    return set >= 0 && set < int(std::size(characterSets)) ? QLatin1String(characterSets[set].name)
                                                           : QString();
}

QString printedText(QByteArrayView bytes, const PrintMode &mode) {
    QString text = decoded(bytes, mode);
    if (mode.characterSet == 0)
        return text;
    const char16_t *characters = characterSets[mode.characterSet].characters;
    for (QChar &character : text)
        for (size_t i = 0; i < replacedBytes.size(); ++i)
            if (character == QLatin1Char(replacedBytes[i]))
                character = QChar(characters[i]);
    return text;
}

bool printsWide(QChar character, const PrintMode &mode) {
    if (!mode.chinese || character.unicode() < 0x80 || character == QChar(0x20AC))
        return false;
    return mode.characterSet == 0 ||
           !QStringView(characterSets[mode.characterSet].characters).contains(character);
}
