#include "simhost/drawing_json.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <set>
#include <utility>

#include "codec/cp1255.h"
#include "codec/utf8.h"

namespace lumo::simhost {
namespace {

struct KindKey {
    EntityKind kind;
    std::string_view key;
};
constexpr KindKey kKinds[] = {
    {EntityKind::Text, "text"},   {EntityKind::MText, "mtext"}, {EntityKind::BlockReference, "block"},
    {EntityKind::Line, "line"},   {EntityKind::Circle, "circle"}, {EntityKind::Attribute, "attribute"},
};

constexpr std::pair<WorkSpace, std::string_view> kSpaceKeys[] = {
    {WorkSpace::Model, "model"}, {WorkSpace::Paper, "paper"}, {WorkSpace::ModelViewport, "modelViewport"}};

std::string_view KeyOf(EntityKind kind) {
    for (const auto& k : kKinds) {
        if (k.kind == kind) return k.key;
    }
    return "";
}

// "0061 d800 0062 0000-ffff 003f*12": UTF-16 code units in hex, blank-separated, a rising run
// of consecutive units as FIRST-LAST, a unit repeated as UNIT*COUNT (decimal). UTF-8 cannot
// carry an unpaired surrogate; this can, and it keeps strings of tens of thousands of units short.
std::u16string UnitsFromJson(const Json& j, std::string_view where) {
    const std::string s = GetString(j, where);
    auto unit = [&](std::string_view hex) -> char32_t {
        if (hex.empty() || hex.size() > 4) Fail(where, "a code unit is 1 to 4 hex digits");
        char32_t v = 0;
        for (const char c : hex) v = v * 16 + static_cast<char32_t>(HexDigit(c, where));
        return v;
    };
    std::u16string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(s.find(' ', i), s.size());
        const std::string_view token = std::string_view(s).substr(i, end - i);
        const std::size_t star = token.find('*');
        if (star != std::string_view::npos) {
            const std::string_view count = token.substr(star + 1);
            std::size_t n = 0;
            const auto [stop, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
            if (ec != std::errc() || stop != count.data() + count.size() || n < 1 || n > (1u << 24)) {
                Fail(where, "UNIT*COUNT takes a decimal count from 1 up to 16 Mi");
            }
            out.append(n, static_cast<char16_t>(unit(token.substr(0, star))));
        } else {
            const std::size_t dash = token.find('-');
            const char32_t first = unit(token.substr(0, dash));
            const char32_t last = dash == std::string_view::npos ? first : unit(token.substr(dash + 1));
            if (last < first) Fail(where, "a run of code units goes from the lower to the higher");
            for (char32_t u = first; u <= last; ++u) out.push_back(static_cast<char16_t>(u));
        }
        i = end;
    }
    return out;
}

// The inverse of UnitsFromJson, runs of three units or more written as FIRST-LAST or UNIT*COUNT.
std::string UnitsOf(std::u16string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto hex = [](std::string& out, char16_t u) {
        for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(u >> shift) & 0xF]);
    };
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t rising = i + 1, same = i + 1;
        while (rising < s.size() && s[rising] == s[rising - 1] + 1) ++rising;
        while (same < s.size() && s[same] == s[i]) ++same;
        if (!out.empty()) out.push_back(' ');
        hex(out, s[i]);
        if (rising - i >= 3) {
            out.push_back('-');
            hex(out, s[rising - 1]);
            i = rising;
        } else if (same - i >= 3) {
            out.push_back('*');
            out += std::to_string(same - i);
            i = same;
        } else {
            ++i;
        }
    }
    return out;
}

// The string of a text, from "text" (UTF-8), "bytes" (Windows-1255 in hex) or "units" (UTF-16
// code units in hex); when more than one is given they must say the same.
std::u16string TextFromJson(const Json& j, std::string_view where) {
    std::optional<std::u16string> text;
    if (j.contains("text")) text = GetText(j["text"], Child(where, "text"));
    if (j.contains("bytes")) {
        const auto widened = Widen(ParseHex(GetString(j["bytes"], Child(where, "bytes")), Child(where, "bytes")));
        if (text && *text != widened) Fail(where, "\"text\" and \"bytes\" give different strings");
        text = widened;
    }
    if (j.contains("units")) {
        const auto units = UnitsFromJson(j["units"], Child(where, "units"));
        if (text && *text != units) Fail(where, "\"units\" and \"text\" or \"bytes\" give different strings");
        text = units;
    }
    return text.value_or(u"");
}

bool HasUnpairedSurrogate(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] < 0xD800 || s[i] > 0xDFFF) continue;
        if (s[i] > 0xDBFF || i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return true;
        ++i;
    }
    return false;
}

void TextToJson(Json& j, const std::u16string& s) {
    // The code units themselves for a string with an unpaired surrogate, which UTF-8 would turn
    // into U+FFFD, and for a long string they say far more briefly (in under a quarter of its
    // length) than its text and bytes would.
    constexpr std::size_t kLong = 4096;
    if (HasUnpairedSurrogate(s)) {
        j["units"] = UnitsOf(s);
        return;
    }
    if (s.size() > kLong) {
        std::string units = UnitsOf(s);
        if (units.size() * 4 < s.size()) {
            j["units"] = std::move(units);
            return;
        }
    }
    const std::string utf8 = Utf16ToUtf8(s);
    j["text"] = utf8;
    bool beyondAscii = false;
    bool allBytes = true;
    for (const char16_t c : s) {
        beyondAscii = beyondAscii || c > 0x7F;
        allBytes = allBytes && HasByte(c);
    }
    if (beyondAscii && allBytes) j["bytes"] = HexOf(Narrow(s));
}

struct Reader {
    Drawing& drawing;
    std::set<std::uint64_t> handles;
    std::set<std::string> labels;

    void Common(Entity& e, const Json& j, std::string_view where) {
        if (j.contains("name")) {
            e.label = GetString(j["name"], Child(where, "name"));
            if (e.label.empty()) Fail(Child(where, "name"), "a name must not be empty");
            if (!labels.insert(e.label).second) Fail(Child(where, "name"), "the name \"" + e.label + "\" is used twice");
        }
        if (j.contains("handle")) {
            const auto handle = ParseHandle(GetText(j["handle"], Child(where, "handle")));
            if (!handle || *handle == 0) Fail(Child(where, "handle"), "a hex handle such as \"2A\" is expected");
            if (!handles.insert(*handle).second) Fail(Child(where, "handle"), "the handle is used twice");
            e.handle = *handle;
        }
    }

    void TextLike(Entity& e, const Json& j, std::string_view where) {
        e.textString = TextFromJson(j, where);
        e.styleName = drawing.activeStyle;
        if (j.contains("style")) {
            const auto name = GetText(j["style"], Child(where, "style"));
            const TextStyle* style = drawing.FindStyle(name);
            if (!style) Fail(Child(where, "style"), "the drawing has no text style \"" + Utf16ToUtf8(name) + "\"");
            e.styleName = style->name;
        }
        // A style name the drawing need not know, as left behind when a style is purged.
        if (j.contains("unknownStyle")) {
            if (j.contains("style")) Fail(Child(where, "unknownStyle"), "give either \"style\" or \"unknownStyle\"");
            e.styleName = GetText(j["unknownStyle"], Child(where, "unknownStyle"));
            if (drawing.FindStyle(e.styleName)) Fail(Child(where, "unknownStyle"), "the drawing has that style: use \"style\"");
        }
        if (j.contains("height")) e.height = GetNumber(j["height"], Child(where, "height"));
        if (!(e.height > 0)) Fail(Child(where, "height"), "a height must be positive");
        if (j.contains("insertion")) e.insertion = GetPoint(j["insertion"], Child(where, "insertion"));
    }

    Entity Attribute(const Json& j, std::string_view where) {
        CheckKeys(j, where, {"type", "name", "handle", "tag", "text", "bytes", "units", "style", "unknownStyle", "height", "insertion"});
        if (j.contains("type") && GetString(j["type"], Child(where, "type")) != "attribute") {
            Fail(Child(where, "type"), "block attributes are of type \"attribute\"");
        }
        Entity e;
        e.kind = EntityKind::Attribute;
        Common(e, j, where);
        TextLike(e, j, where);
        if (j.contains("tag")) e.tag = GetText(j["tag"], Child(where, "tag"));
        return e;
    }

    Entity TopLevel(const Json& j, std::string_view where) {
        if (!j.is_object() || !j.contains("type")) Fail(where, "an entity needs a \"type\"");
        const std::string type = GetString(j["type"], Child(where, "type"));
        Entity e;
        if (type == "text") {
            CheckKeys(j, where, {"type", "name", "handle", "text", "bytes", "units", "style", "height", "insertion", "paperSpace"});
            e.kind = EntityKind::Text;
            TextLike(e, j, where);
        } else if (type == "mtext") {
            CheckKeys(j, where,
                      {"type", "name", "handle", "text", "bytes", "units", "style", "height", "insertion", "attachment", "width", "paperSpace"});
            e.kind = EntityKind::MText;
            TextLike(e, j, where);
            if (j.contains("attachment")) {
                const auto a = GetInteger(j["attachment"], Child(where, "attachment"));
                if (a < 1 || a > 9) Fail(Child(where, "attachment"), "an attachment point is 1 to 9");
                e.attachmentPoint = static_cast<std::int32_t>(a);
            }
            if (j.contains("width")) e.width = GetNumber(j["width"], Child(where, "width"));
        } else if (type == "block") {
            CheckKeys(j, where, {"type", "name", "handle", "block", "effectiveName", "insertion", "attributes"});
            e.kind = EntityKind::BlockReference;
            if (j.contains("block")) e.blockName = GetText(j["block"], Child(where, "block"));
            if (j.contains("effectiveName")) e.effectiveName = GetText(j["effectiveName"], Child(where, "effectiveName"));
            if (j.contains("insertion")) e.insertion = GetPoint(j["insertion"], Child(where, "insertion"));
            if (j.contains("attributes")) {
                const auto& list = j["attributes"];
                const auto at = Child(where, "attributes");
                if (!list.is_array()) Fail(at, "an array is expected");
                for (std::size_t i = 0; i < list.size(); ++i) e.attributes.push_back(Attribute(list[i], Child(at, i)));
            }
        } else if (type == "line") {
            CheckKeys(j, where, {"type", "name", "handle", "start", "end"});
            e.kind = EntityKind::Line;
            if (j.contains("start")) e.insertion = GetPoint(j["start"], Child(where, "start"));
            if (j.contains("end")) e.end = GetPoint(j["end"], Child(where, "end"));
        } else if (type == "circle") {
            CheckKeys(j, where, {"type", "name", "handle", "center", "radius"});
            e.kind = EntityKind::Circle;
            if (j.contains("center")) e.insertion = GetPoint(j["center"], Child(where, "center"));
            if (j.contains("radius")) e.radius = GetNumber(j["radius"], Child(where, "radius"));
            if (!(e.radius > 0)) Fail(Child(where, "radius"), "a radius must be positive");
        } else {
            Fail(Child(where, "type"), "unknown entity type \"" + type + "\" (text, mtext, block, line, circle)");
        }
        if (j.contains("paperSpace")) e.paperSpace = GetBool(j["paperSpace"], Child(where, "paperSpace"));
        Common(e, j, where);
        return e;
    }
};

Json EntityToJson(const Entity& e) {
    Json j = Json::object();
    j["type"] = std::string(KeyOf(e.kind));
    if (!e.label.empty()) j["name"] = e.label;
    j["handle"] = Utf16ToUtf8(FormatHandle(e.handle));
    switch (e.kind) {
        case EntityKind::Text:
        case EntityKind::Attribute:
        case EntityKind::MText:
            if (e.kind == EntityKind::Attribute) j["tag"] = Utf16ToUtf8(e.tag);
            TextToJson(j, e.textString);
            j["style"] = Utf16ToUtf8(e.styleName);
            j["height"] = e.height;
            j["insertion"] = PointJson(e.insertion);
            if (e.kind == EntityKind::MText) {
                j["attachment"] = e.attachmentPoint;
                j["width"] = e.width;
            }
            break;
        case EntityKind::BlockReference: {
            j["block"] = Utf16ToUtf8(e.blockName);
            if (!e.effectiveName.empty()) j["effectiveName"] = Utf16ToUtf8(e.effectiveName);
            j["insertion"] = PointJson(e.insertion);
            Json list = Json::array();
            for (const auto& a : e.attributes) list.push_back(EntityToJson(a));
            j["attributes"] = std::move(list);
            break;
        }
        case EntityKind::Line:
            j["start"] = PointJson(e.insertion);
            j["end"] = PointJson(e.end);
            break;
        case EntityKind::Circle:
            j["center"] = PointJson(e.insertion);
            j["radius"] = e.radius;
            break;
    }
    if (e.paperSpace) j["paperSpace"] = true;
    return j;
}

}  // namespace

std::u16string EntityTextFromJson(const Json& entity, std::string_view where) { return TextFromJson(entity, where); }

host::Variant VariableFromJson(const Json& j, std::string_view where) {
    if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i >= -32768 && i <= 32767) return host::Variant(static_cast<std::int16_t>(i));
        if (i >= INT32_MIN && i <= INT32_MAX) return host::Variant(static_cast<std::int32_t>(i));
        Fail(where, "the integer is too large for a system variable");
    }
    if (j.is_number()) return host::Variant(j.get<double>());
    if (j.is_string()) return host::Variant(GetText(j, where));
    Fail(where, "a system variable holds a number or a string");
}

Json VariableToJson(const host::Variant& v) {
    switch (v.type()) {
        case host::VarType::I2:
        case host::VarType::I4: return v.AsInt();
        case host::VarType::R8: return v.AsDouble();
        default: return Utf16ToUtf8(v.AsString());
    }
}

Drawing DrawingFromJson(const Json& j, std::string_view where) {
    CheckKeys(j, where, {"name", "styles", "activeStyle", "space", "variables", "nextHandle", "entities"});
    Drawing d;
    if (j.contains("name")) d.name = GetText(j["name"], Child(where, "name"));
    if (j.contains("styles")) {
        const auto at = Child(where, "styles");
        const auto& list = j["styles"];
        if (!list.is_array() || list.empty()) Fail(at, "a non-empty array of styles is expected");
        d.styles.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto w = Child(at, i);
            CheckKeys(list[i], w, {"name", "fontFile", "generationFlag"});
            if (!list[i].contains("name")) Fail(w, "a style needs a \"name\"");
            TextStyle s;
            s.name = GetText(list[i]["name"], Child(w, "name"));
            if (d.FindStyle(s.name)) Fail(Child(w, "name"), "the style is given twice");
            if (list[i].contains("fontFile")) s.fontFile = GetText(list[i]["fontFile"], Child(w, "fontFile"));
            if (list[i].contains("generationFlag")) {
                s.generationFlag = static_cast<std::int32_t>(GetInteger(list[i]["generationFlag"], Child(w, "generationFlag")));
            }
            d.styles.push_back(std::move(s));
        }
        d.activeStyle = d.styles.front().name;
    }
    if (j.contains("activeStyle")) {
        const auto name = GetText(j["activeStyle"], Child(where, "activeStyle"));
        const TextStyle* s = d.FindStyle(name);
        if (!s) Fail(Child(where, "activeStyle"), "the drawing has no text style \"" + Utf16ToUtf8(name) + "\"");
        d.activeStyle = s->name;
    } else if (!d.FindStyle(d.activeStyle)) {
        d.activeStyle = d.styles.front().name;
    }
    if (j.contains("space")) {
        const std::string space = GetString(j["space"], Child(where, "space"));
        const auto found = std::find_if(std::begin(kSpaceKeys), std::end(kSpaceKeys), [&](const auto& k) { return space == k.second; });
        if (found == std::end(kSpaceKeys)) Fail(Child(where, "space"), "a space is \"model\", \"paper\" or \"modelViewport\"");
        d.space = found->first;
    }
    if (j.contains("variables")) {
        const auto at = Child(where, "variables");
        if (!j["variables"].is_object()) Fail(at, "an object of variables is expected");
        for (const auto& [name, value] : j["variables"].items()) {
            d.variables[UpperAscii(Utf8ToUtf16(name).value_or(u""))] = VariableFromJson(value, Child(at, name));
        }
    }

    Reader reader{d, {}, {}};
    if (j.contains("entities")) {
        const auto at = Child(where, "entities");
        const auto& list = j["entities"];
        if (!list.is_array()) Fail(at, "an array of entities is expected");
        for (std::size_t i = 0; i < list.size(); ++i) d.entities.push_back(reader.TopLevel(list[i], Child(at, i)));
    }
    // Handles the file leaves out follow the largest given one, in the order of the file.
    d.nextHandle = 0x2A;
    if (j.contains("nextHandle")) {
        const auto next = ParseHandle(GetText(j["nextHandle"], Child(where, "nextHandle")));
        if (!next) Fail(Child(where, "nextHandle"), "a hex handle is expected");
        d.nextHandle = *next;
    }
    d.ReserveHandles();
    for (auto& e : d.entities) {
        if (e.handle == 0) e.handle = d.nextHandle++;
        for (auto& a : e.attributes) {
            if (a.handle == 0) a.handle = d.nextHandle++;
        }
    }
    return d;
}

Json DrawingToJson(const Drawing& d) {
    Json j = Json::object();
    j["name"] = Utf16ToUtf8(d.name);
    Json styles = Json::array();
    for (const auto& s : d.styles) {
        styles.push_back({{"name", Utf16ToUtf8(s.name)}, {"fontFile", Utf16ToUtf8(s.fontFile)}, {"generationFlag", s.generationFlag}});
    }
    j["styles"] = std::move(styles);
    j["activeStyle"] = Utf16ToUtf8(d.activeStyle);
    if (d.space != WorkSpace::Model) {
        for (const auto& [space, key] : kSpaceKeys) {
            if (space == d.space) j["space"] = std::string(key);
        }
    }
    Json variables = Json::object();
    for (const auto& [name, value] : d.variables) variables[Utf16ToUtf8(name)] = VariableToJson(value);
    j["variables"] = std::move(variables);
    j["nextHandle"] = Utf16ToUtf8(FormatHandle(d.nextHandle));
    Json entities = Json::array();
    for (const auto& e : d.entities) entities.push_back(EntityToJson(e));
    j["entities"] = std::move(entities);
    return j;
}

}  // namespace lumo::simhost
