/*
 * Restores a form's placement and chosen Boolean properties from the settings store before it
 * shows, and writes them back when it closes or is destroyed. BeforeShow reads each value under
 * the form's path and overrides only what reads cleanly, then calls each property's restore. Save
 * writes the placement, the screen density and every property in one Write. The saved_ flag links
 * the two: BeforeShow clears it, Save sets it, and BeforeDestroy saves only while it is clear.
 */
#include "editors/form_placement.h"

#include <array>
#include <charconv>
#include <memory>
#include <optional>

#include "codec/utf8.h"
#include "forms/form.h"

namespace lumo::editors {
namespace {

constexpr std::string_view kShowCmd = "ShowCmd";
constexpr std::string_view kFlags = "Flags";
constexpr std::string_view kPixelsPerInch = "PixelsPerInch";
constexpr std::string_view kMinMaxPos = "MinMaxPos";
constexpr std::string_view kNormPos = "NormPos";

// Four integers "a,b,c,d" (as "%d,%d,%d,%d" writes them); none when the text is anything else.
std::optional<std::array<int, 4>> FourNumbers(const std::optional<std::u16string>& text) {
    if (!text) return std::nullopt;
    const std::string s = Utf16ToUtf8(*text);
    std::array<int, 4> n{};
    const char* at = s.data();
    const char* end = s.data() + s.size();
    // from_chars takes a leading minus but no plus or blank, so "10,-5,300,400" gives
    // {10,-5,300,400} while "1, 2,3,4" and "1,2,3" give none.
    for (std::size_t i = 0; i < n.size(); ++i) {
        const auto [next, ec] = std::from_chars(at, end, n[i]);
        if (ec != std::errc()) return std::nullopt;
        at = next;
        if (i + 1 < n.size()) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
    }
    // Text after the fourth number, as in "1,2,3,4,5", rejects the whole value.
    if (at != end) return std::nullopt;
    return n;
}

std::u16string FourNumbersText(int a, int b, int c, int d) {
    const std::string s = std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
    // Widening byte by byte works because to_string writes only ASCII digits and the minus sign.
    return std::u16string(s.begin(), s.end());
}

bool OnAMonitor(const forms::Screen& screen, forms::Point p) { return screen.MonitorAt(p).has_value(); }

}  // namespace

// Every full stop is replaced, so "A.B.C" becomes "A_B_C"; all other characters are kept as given.
std::string StoredValueName(std::string_view property) {
    std::string name(property);
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return name;
}

FormPlacement::FormPlacement(storage::SettingsStore& store, const forms::Screen& screen, std::u16string storagePath,
                             std::vector<StoredProperty> properties)
    : store_(store), screen_(screen), storagePath_(std::move(storagePath)), properties_(std::move(properties)) {}

// Only the first "%FORM_NAME%" is replaced, then trailing slashes and backslashes are trimmed, so
// u"Settings\\%FORM_NAME%\\" for a form named "frmmtext" gives "Settings\\frmmtext".
std::string FormPlacement::PathOf(const forms::Form& form) const {
    std::u16string path = storagePath_;
    constexpr std::u16string_view kFormName = u"%FORM_NAME%";
    if (const auto at = path.find(kFormName); at != std::u16string::npos) path.replace(at, kFormName.size(), form.Name());
    while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
    return Utf16ToUtf8(path);
}

void FormPlacement::BeforeShow(forms::Form& form) {
    // Clearing the mark is what lets BeforeDestroy save later; a form never shown keeps it true
    // and writes nothing.
    saved_ = false;
    const std::string path = PathOf(form);
    // Starting from the form's current placement means a missing or unreadable value leaves the
    // designed one in place.
    forms::WindowPlacement p = form.GetPlacement();
    if (const auto flags = store_.ReadInteger(path, kFlags)) p.flags = *flags;
    if (const auto n = FourNumbers(store_.ReadString(path, kMinMaxPos))) {
        p.minPosition = {(*n)[0], (*n)[1]};
        p.maxPosition = {(*n)[2], (*n)[3]};
    }
    if (const auto n = FourNumbers(store_.ReadString(path, kNormPos))) {
        const forms::Rect r{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
        // A missing density is an empty optional, which compares unequal, so the stored rectangle
        // is then ignored.
        const bool sameDensity = store_.ReadInteger(path, kPixelsPerInch) == screen_.PixelsPerInch();
        // Both corner pixels are checked: for {100,100,900,700} the points (100,100) and (899,699)
        // must each lie on some monitor.
        if (sameDensity && r.left < r.right && OnAMonitor(screen_, {r.left, r.top}) && OnAMonitor(screen_, {r.right - 1, r.bottom - 1})) {
            p.normalPosition = r;
        }
    }
    if (const auto showCmd = store_.ReadInteger(path, kShowCmd)) {
        // Only the stored value 3 is kept as it is; every other value becomes 1, so no other
        // stored state reaches SetPlacement.
        p.showCmd = *showCmd == 3 ? 3 : 1;
    }
    form.SetPlacement(p);
    // Properties are restored after SetPlacement, and only those whose stored value ReadBoolean
    // returns.
    for (const auto& property : properties_) {
        if (const auto value = store_.ReadBoolean(path, StoredValueName(property.name))) property.restore(*value);
    }
}

// Closing saves every time, even when a save has already happened.
void FormPlacement::Closed(forms::Form& form) { Save(form); }

void FormPlacement::BeforeDestroy(forms::Form& form) {
    if (!saved_) Save(form);
}


void FormPlacement::Save(forms::Form& form) {
    saved_ = true;  // tried: a failure is told once, not again when the window goes
    const forms::WindowPlacement p = form.GetPlacement();
    // The placement is read back from the form at save time; the density written here is what
    // BeforeShow compares against on the next run.
    std::vector<storage::SettingValue> values{
        {std::string(kShowCmd), p.showCmd},
        {std::string(kFlags), p.flags},
        {std::string(kPixelsPerInch), screen_.PixelsPerInch()},
        {std::string(kMinMaxPos), FourNumbersText(p.minPosition.x, p.minPosition.y, p.maxPosition.x, p.maxPosition.y)},
        {std::string(kNormPos), FourNumbersText(p.normalPosition.left, p.normalPosition.top, p.normalPosition.right, p.normalPosition.bottom)},
    };
    for (const auto& property : properties_) {
        // Each property is written as a string, storage::kTrue or storage::kFalse, under its
        // StoredValueName.
        values.push_back({StoredValueName(property.name), std::u16string(property.read() ? storage::kTrue : storage::kFalse)});
    }
    store_.Write(PathOf(form), values);
}

void KeepPlacement(forms::Form& form, TfrmFonts& frmFonts, const forms::Screen& screen, std::u16string storagePath,
                   std::vector<StoredProperty> properties) {
    // Without jvprgstrystrg1 the form gets no component, so it neither restores nor saves.
    if (!frmFonts.jvprgstrystrg1) return;
    // The component holds references to the store and the screen, which must outlive the form that
    // owns it.
    form.AddComponent(std::make_unique<FormPlacement>(*frmFonts.jvprgstrystrg1, screen, std::move(storagePath), std::move(properties)));
}

}  // namespace lumo::editors
