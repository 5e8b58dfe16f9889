// Arbitrary bytes as Settings.ini: the values the editors read, then one window's section
// written (in a store in memory, no disk touched). What was written reads back as written, and
// only as its own kind, from the same store and from a new one, and nothing else in the file
// changes its meaning as the store reads it (a file saved as UTF-16 by its code units).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "codec/ascii.h"
#include "codec/cp1255.h"
#include "storage/ini_file.h"
#include "storage/ini_settings.h"
#include "storage/settings_store.h"
#include "fuzz_check.h"

namespace {

using namespace lumo::storage;

class MemoryFiles final : public FileStore {
public:
    FileContents Read(const std::filesystem::path& file) const override {
        const auto it = files_.find(file);
        if (it == files_.end()) return {};
        return {FileContents::State::Read, it->second};
    }
    void Replace(const std::filesystem::path& file, std::string_view bytes) override { files_[file] = std::string(bytes); }

private:
    std::map<std::filesystem::path, std::string> files_;
};

const std::filesystem::path kFile = std::filesystem::path("/lumo-fuzz-data") / kSettingsFileName;
constexpr std::string_view kPaths[] = {"frmLtedit", "frmmtext", "frmGrid", "FRMMTEXT"};
constexpr std::string_view kNames[] = {"ShowCmd", "Flags", "PixelsPerInch", "MinMaxPos", "NormPos", "CheckBox1_Checked"};

std::uint32_t Hash(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// A string value from the input: its bytes as Windows-1255 text, line breaks left out (they
// are written as blanks by design).
std::u16string StringFrom(std::string_view bytes) {
    std::u16string s = lumo::Widen(bytes);
    std::erase_if(s, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    MemoryFiles files;
    files.Replace(kFile, bytes);
    IniSettings settings(kFile, files);

    // Reading never fails; a Boolean is read from the string there is.
    for (const auto path : kPaths) {
        for (const auto name : kNames) {
            (void)settings.ReadInteger(path, name);
            const auto text = settings.ReadString(path, name);
            FUZZ_CHECK(settings.ReadBoolean(path, name) == (text ? ParseBoolean(*text) : std::nullopt));
        }
    }

    // One window's values written: an integer, a string and a Boolean, picked by the input.
    const std::uint32_t h = Hash(bytes);
    const std::string_view path = kPaths[h % std::size(kPaths)];
    const auto number = static_cast<std::int32_t>(h * 2654435761u);
    const std::u16string text = StringFrom(std::string_view(bytes).substr((h >> 8) % (bytes.size() + 1), (h >> 20) % 16));
    const bool flag = (h & 0x10) != 0;
    const std::vector<SettingValue> values{{"ShowCmd", number}, {"NormPos", text},
                                           {"CheckBox1_Checked", std::u16string(flag ? kTrue : kFalse)}};
    // The file as the store sees it (a UTF-16 file through its code units, not its bytes).
    const IniDocument old = IniFile(kFile, files, IniBytes::Utf8).Read();
    settings.Write(path, values);

    const IniSettings again(kFile, files);
    for (const SettingsStore* s : {static_cast<const SettingsStore*>(&settings), static_cast<const SettingsStore*>(&again)}) {
        // Each value only as its own kind, a string that looks like a number included.
        FUZZ_CHECK(s->ReadInteger(path, "ShowCmd") == number);
        FUZZ_CHECK(s->ReadString(path, "ShowCmd") == std::nullopt);
        FUZZ_CHECK(s->ReadString(path, "NormPos") == text);
        FUZZ_CHECK(s->ReadInteger(path, "NormPos") == std::nullopt);
        FUZZ_CHECK(s->ReadBoolean(path, "CheckBox1_Checked") == flag);
    }

    // The other sections read as before, and so do the section's other values.
    const IniDocument now = IniFile(kFile, files, IniBytes::Utf8).Read();
    for (const auto& section : old.SectionNames()) {
        const auto before = old.Entries(section);
        if (lumo::AsciiEqualNoCase(section, path)) {
            for (const auto& e : before) {
                bool written = false;
                for (const auto& v : values) written = written || lumo::AsciiEqualNoCase(e.key, v.name);
                if (written) continue;
                const auto kept = now.Entry(section, e.key);
                FUZZ_CHECK(kept && kept->value == e.value && kept->quoted == e.quoted);
            }
            continue;
        }
        const auto after = now.Entries(section);
        FUZZ_CHECK(after.size() == before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            FUZZ_CHECK(after[i].key == before[i].key && after[i].value == before[i].value && after[i].quoted == before[i].quoted);
        }
    }
    return 0;
}
