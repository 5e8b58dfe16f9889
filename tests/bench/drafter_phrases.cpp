#include "drafter_phrases.h"

#include <array>
#include <string_view>

namespace lumo::bench {
namespace {

// Words of architectural and structural drawings (not drawn from the guesser's word list).
constexpr std::array<std::u16string_view, 96> kWords{
    u"חדר", u"שינה", u"מטבח", u"סלון", u"פינת", u"אוכל", u"שירותים", u"מקלחת", u"אמבטיה", u"מרפסת",
    u"שמש", u"מחסן", u"חניה", u"כניסה", u"מבואה", u"מסדרון", u"לובי", u"מדרגות", u"מעלית", u"גג",
    u"קומה", u"מרתף", u"קרקע", u"עליונה", u"תחתונה", u"קיר", u"קירות", u"בטון", u"בלוק", u"טיח",
    u"ריצוף", u"חיפוי", u"אבן", u"שיש", u"גבס", u"תקרה", u"אקוסטית", u"דלת", u"דלתות", u"חלון",
    u"חלונות", u"ויטרינה", u"אלומיניום", u"פלדה", u"עץ", u"זכוכית", u"מעקה", u"פרגולה", u"עמוד", u"עמודים",
    u"קורה", u"קורות", u"יסוד", u"יסודות", u"כלונס", u"רצפה", u"תקרת", u"מפלס", u"גובה", u"רוחב",
    u"אורך", u"עובי", u"קיים", u"חדש", u"מתוכנן", u"להריסה", u"פתח", u"ניקוז", u"מים", u"ביוב",
    u"חשמל", u"תאורה", u"מיזוג", u"אוויר", u"ארון", u"מטבחון", u"משרד", u"ישיבות", u"כיתה", u"מעבדה",
    u"הורים", u"ילדים", u"אורחים", u"כביסה", u"גינה", u"חצר", u"שביל", u"גדר", u"שער", u"רמפה",
    u"ממ\"ד", u"מ\"ר", u"ס\"מ", u"מ\"מ", u"ק\"ק", u"ק\"ג",
};
// One-letter prefixes written onto a word: the, in, to, and, from.
constexpr std::array<std::u16string_view, 6> kPrefixes{u"ה", u"ב", u"ל", u"ו", u"מ", u"ש"};
// Latin names as drawings use them.
constexpr std::array<std::u16string_view, 14> kLatin{u"PVC",  u"HVAC", u"WC",   u"A/C", u"UPS",  u"LED", u"IPE",
                                                     u"HEB",  u"B-30", u"D-12", u"K-1", u"RHS",  u"mm",  u"cm"};
// Whole names that come as they are.
constexpr std::array<std::u16string_view, 8> kSet{u"חדר שינה", u"פינת אוכל", u"חדר רחצה", u"מרפסת שמש",
                                                 u"קומת קרקע", u"חדר מדרגות", u"חדר הורים", u"לוח חשמל"};

std::u16string Digits(std::uint32_t value) {
    std::u16string s;
    do {
        s.insert(s.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return s;
}

}  // namespace

std::uint32_t DrafterPhrases::Next() {
    // xorshift32: the same sequence on every platform and library.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

std::u16string DrafterPhrases::HebrewWord() {
    std::u16string word;
    if (Chance(15)) word = kPrefixes[Below(kPrefixes.size())];
    word += kWords[Below(kWords.size())];
    return word;
}

std::u16string DrafterPhrases::Number() {
    const auto decimal = [&] {  // 3.40
        return Digits(static_cast<std::uint32_t>(1 + Below(9))) + u"." + Digits(static_cast<std::uint32_t>(10 + Below(90)));
    };
    switch (Below(9)) {
        case 0: return Digits(static_cast<std::uint32_t>(1 + Below(12)));                    // קומה 2
        case 1: return Digits(static_cast<std::uint32_t>(10 + Below(990)));                  // 110
        case 2: return decimal();
        case 3: return decimal() + u"×" + decimal();                                          // 3.40×4.20
        case 4: return (Chance(50) ? u"+" : u"-") + decimal();                                 // +3.20
        case 5: return u"Ø" + Digits(static_cast<std::uint32_t>(8 + Below(30)));              // Ø20
        case 6: return u"1:" + Digits(static_cast<std::uint32_t>(Chance(50) ? 50 : 100));     // 1:50
        case 7: return Digits(static_cast<std::uint32_t>(10 + Below(90))) + u"/" + Digits(static_cast<std::uint32_t>(10 + Below(90)));
        default: return Digits(static_cast<std::uint32_t>(1 + Below(99))) + u"%";
    }
}

std::u16string DrafterPhrases::Token() {
    const std::size_t kind = Below(100);
    if (kind < 68) return HebrewWord();
    if (kind < 90) return Number();
    if (kind < 96) return std::u16string(kLatin[Below(kLatin.size())]);
    return u"ב-" + Number();  // ב-20
}

std::u16string DrafterPhrases::Phrase(int tokens) {
    std::u16string phrase;
    int made = 0;
    if (tokens >= 2 && Chance(20)) {
        phrase = kSet[Below(kSet.size())];
        made = 2;
    }
    for (; made < tokens; ++made) {
        std::u16string token = Token();
        const std::size_t mark = Below(100);
        if (mark < 4) token = u"(" + token + u")";
        else if (mark < 7 && made + 1 < tokens) token += u",";
        else if (mark < 9 && made == 0 && tokens > 1) token += u":";
        else if (mark < 10) token = u"\"" + token + u"\"";
        if (!phrase.empty()) phrase += u' ';
        phrase += token;
    }
    if (tokens > 2 && Chance(5)) phrase += u'.';
    return phrase;
}

}  // namespace lumo::bench
