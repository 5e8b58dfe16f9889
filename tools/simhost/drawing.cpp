#include "simhost/drawing.h"

#include <algorithm>

namespace lumo::simhost {

std::u16string_view ClassName(EntityKind kind) {
    switch (kind) {
        case EntityKind::Text: return u"AcDbText";
        case EntityKind::MText: return u"AcDbMText";
        case EntityKind::Attribute: return u"AcDbAttribute";
        case EntityKind::BlockReference: return u"AcDbBlockReference";
        case EntityKind::Line: return u"AcDbLine";
        case EntityKind::Circle: return u"AcDbCircle";
    }
    return u"AcDbEntity";
}

std::u16string_view KindName(EntityKind kind) { return ClassName(kind).substr(4); }

std::u16string_view DxfName(EntityKind kind) {
    switch (kind) {
        case EntityKind::Text: return u"TEXT";
        case EntityKind::MText: return u"MTEXT";
        case EntityKind::Attribute: return u"ATTRIB";
        case EntityKind::BlockReference: return u"INSERT";
        case EntityKind::Line: return u"LINE";
        case EntityKind::Circle: return u"CIRCLE";
    }
    return u"";
}

std::u16string FormatHandle(std::uint64_t handle) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string s;
    do {
        s.insert(s.begin(), kDigits[handle % 16]);
        handle /= 16;
    } while (handle != 0);
    return s;
}

std::optional<std::uint64_t> ParseHandle(std::u16string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (const char16_t c : text) {
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9') digit = static_cast<unsigned>(c - u'0');
        else if (c >= u'A' && c <= u'F') digit = static_cast<unsigned>(c - u'A' + 10);
        else if (c >= u'a' && c <= u'f') digit = static_cast<unsigned>(c - u'a' + 10);
        else return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::u16string UpperAscii(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return out;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

Drawing::Drawing() { styles.push_back(TextStyle{u"Standard", u"txt.shx", 0}); }

TextStyle* Drawing::FindStyle(std::u16string_view styleName) {
    const auto it = std::find_if(styles.begin(), styles.end(),
                                 [&](const TextStyle& s) { return EqualsIgnoringCase(s.name, styleName); });
    return it == styles.end() ? nullptr : &*it;
}

Entity* Drawing::FindEntity(std::uint64_t handle) {
    for (auto& e : entities) {
        if (e.handle == handle) return &e;
        for (auto& a : e.attributes) {
            if (a.handle == handle) return &a;
        }
    }
    return nullptr;
}

Entity* Drawing::OwnerOf(std::uint64_t handle) {
    for (auto& e : entities) {
        for (const auto& a : e.attributes) {
            if (a.handle == handle) return &e;
        }
    }
    return nullptr;
}

Entity* Drawing::FindLabel(std::string_view label) {
    if (label.empty()) return nullptr;
    for (auto& e : entities) {
        if (e.label == label) return &e;
        for (auto& a : e.attributes) {
            if (a.label == label) return &a;
        }
    }
    return nullptr;
}

Entity& Drawing::Add(Entity entity) {
    entity.handle = nextHandle++;
    for (auto& a : entity.attributes) a.handle = nextHandle++;
    entities.push_back(std::move(entity));
    return entities.back();
}

bool Drawing::Erase(std::uint64_t handle) {
    const auto it = std::find_if(entities.begin(), entities.end(), [&](const Entity& e) { return e.handle == handle; });
    if (it == entities.end()) return false;
    entities.erase(it);
    return true;
}

void Drawing::ReserveHandles() {
    for (const auto& e : entities) {
        nextHandle = std::max(nextHandle, e.handle + 1);
        for (const auto& a : e.attributes) nextHandle = std::max(nextHandle, a.handle + 1);
    }
}

std::vector<std::u16string> SplitParagraphs(std::u16string_view text) {
    std::vector<std::u16string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(u"\\P", start);
        out.emplace_back(text.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start));
        if (at == std::u16string_view::npos) return out;
        start = at + 2;
    }
}

}  // namespace lumo::simhost
