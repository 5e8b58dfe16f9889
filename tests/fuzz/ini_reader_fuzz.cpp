// Parses arbitrary bytes as INI text, rewrites one section and checks that the result reads
// back with exactly the new section while every byte outside the old section survives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "storage/ini_file.h"
#include "fuzz_check.h"

namespace {

// Well-formed entries drawn from the first bytes of the input: keys the format can hold
// (no '=', no blank at either end, not starting with '[' or ';'), values without line breaks
// or blanks at either end and not quoted.
std::vector<lumo::storage::IniEntry> EntriesFrom(std::string_view seed) {
    static constexpr std::string_view kKeyChars = "ABCdef019_-.\xE0\xE9\xFA";
    std::vector<lumo::storage::IniEntry> out;
    for (std::size_t i = 0; i + 1 < seed.size() && out.size() < 6; i += 2) {
        const auto a = static_cast<unsigned char>(seed[i]);
        const auto b = static_cast<unsigned char>(seed[i + 1]);
        std::string key(1 + a % 4, kKeyChars[a % kKeyChars.size()]);
        key.back() = kKeyChars[b % kKeyChars.size()];
        key += std::to_string(out.size());  // distinct, so none is dropped as a duplicate
        std::string value = b % 3 == 0 ? "" : std::string(b % 5 + 1, kKeyChars[(a + b) % kKeyChars.size()]);
        out.push_back(lumo::storage::IniEntry{std::move(key), std::move(value)});
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const lumo::storage::IniDocument doc(bytes);

    // Reading never fails and keeps its promises on what it returns.
    const auto fonts = doc.Entries("Fonts");
    for (const auto& e : fonts) {
        FUZZ_CHECK(!e.key.empty());
        FUZZ_CHECK(doc.Value("Fonts", e.key) == e.value);
    }
    (void)doc.Entries("SymbolFonts");
    (void)doc.ReadInteger("Fonts", "b1", 0);

    const auto entries = EntriesFrom(std::string_view(bytes).substr(0, 12));
    const std::string out = doc.WithSection("Fonts", entries);
    const lumo::storage::IniDocument again(out);

    // The first "Fonts" section now holds exactly the new entries.
    const auto read = again.Entries("Fonts");
    FUZZ_CHECK(read.size() == entries.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        FUZZ_CHECK(read[i].key == entries[i].key);
        FUZZ_CHECK(read[i].value == entries[i].value);
    }

    // Everything before the new section and everything after it is the old text, byte for
    // byte: out = old[0, p) + block + old[q, end), with a line end before an appended section
    // when the old text did not end with one. The old text may hold the block's very bytes
    // elsewhere (even inside a line), so every place the block occurs is a candidate.
    std::string block = "[Fonts]\r\n";
    for (const auto& e : entries) block += e.key + "=" + e.value + "\r\n";
    const std::string_view o(out);
    const std::string_view old(bytes);
    bool found = false;
    for (std::size_t at = o.find(block); at != std::string_view::npos && !found; at = o.find(block, at + 1)) {
        const std::string_view before = o.substr(0, at);
        const std::string_view after = o.substr(at + block.size());
        const bool prefixKept = old.starts_with(before) ||
                                (after.empty() && before.ends_with("\r\n") && before.substr(0, before.size() - 2) == old);
        found = prefixKept && old.ends_with(after) && before.size() + after.size() <= old.size() + 2;
    }
    FUZZ_CHECK(found);

    // A second rewrite with the same entries changes nothing.
    FUZZ_CHECK(again.WithSection("Fonts", entries) == out);

    // Any value without a line break reads back as it was given: the entries' keys with values
    // cut from the input, blanks and quotes at their ends included.
    auto raw = entries;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::string v = bytes.substr(std::min(bytes.size(), 12 + 7 * i), 9);
        std::erase_if(v, [](char c) { return c == '\r' || c == '\n'; });
        raw[i].value = std::move(v);
    }
    const lumo::storage::IniDocument rewritten(doc.WithSection("Fonts", raw));
    const auto readRaw = rewritten.Entries("Fonts");
    FUZZ_CHECK(readRaw.size() == raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) FUZZ_CHECK(readRaw[i].key == raw[i].key && readRaw[i].value == raw[i].value);
    return 0;
}
