#pragma once
// The behaviours every settings store keeps (storage/settings_store.h), as one suite run against
// each store: the one in memory the editor tests use, the "Settings.ini" file and, under Wine,
// the registry. Include this in one source file of a test binary and instantiate the suite there
// with the stores it can make:
//   INSTANTIATE_TEST_SUITE_P(Ini, SettingsContract, ::testing::Values(SettingsStoreKind{"ini", MakeIniPlace}));

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "storage/settings_store.h"

namespace lumo::test {

// Where one store under test keeps its values: fresh for each test, removed after it.
class SettingsPlace {
public:
    virtual ~SettingsPlace() = default;
    virtual storage::SettingsStore& Store() = 0;
    // Every later write fails as this store's writes fail (no rights, a file that cannot be replaced).
    virtual void BreakWrites() = 0;
};

struct SettingsStoreKind {
    const char* what;
    std::function<std::unique_ptr<SettingsPlace>()> make;
};
inline void PrintTo(const SettingsStoreKind& kind, std::ostream* os) { *os << kind.what; }

class SettingsContract : public ::testing::TestWithParam<SettingsStoreKind> {
protected:
    void SetUp() override { place_ = GetParam().make(); }
    storage::SettingsStore& store() { return place_->Store(); }
    void BreakWrites() { place_->BreakWrites(); }

private:
    std::unique_ptr<SettingsPlace> place_;
};

// Written under one spelling, read and rewritten under others: one value throughout.
TEST_P(SettingsContract, PathsAndNamesMatchInAnyLetterCase) {
    store().Write("frmMtext", {{"ShowCmd", 1}, {"NormPos", u"1,2,3,4"}});
    EXPECT_EQ(store().ReadInteger("FRMMTEXT", "showcmd"), 1);
    EXPECT_EQ(store().ReadString("frmmtext", "NORMPOS"), u"1,2,3,4");
    store().Write("FRMMTEXT", {{"SHOWCMD", 2}});
    EXPECT_EQ(store().ReadInteger("frmMtext", "ShowCmd"), 2);
    EXPECT_EQ(store().ReadString("frmMtext", "NormPos"), u"1,2,3,4");
}

// Each value reads back as written, and only as its own kind: an integer is no string and a
// string that looks like a number is no integer. A later write of the other kind changes it.
TEST_P(SettingsContract, EachValueReadsBackOnlyAsTheKindItWasWrittenAs) {
    using Value = std::variant<std::int32_t, std::u16string>;
    const std::vector<Value> values = {
        0, 1, -1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
        u"", u"TRUE", u"1,2,3,4", u"\u05E9\u05DC\u05D5\u05DD", u"3", u"-12", u"007", u" padded ", u"\"quoted\"",
        u"'3'", u"0x10", u"99999999999",
    };
    std::vector<storage::SettingValue> written;
    for (std::size_t i = 0; i < values.size(); ++i) written.push_back({"Value" + std::to_string(i), values[i]});
    store().Write("frmKinds", written);
    for (const auto& v : written) {
        SCOPED_TRACE(v.name);
        const auto* integer = std::get_if<std::int32_t>(&v.value);
        const auto* text = std::get_if<std::u16string>(&v.value);
        EXPECT_EQ(store().ReadInteger("frmKinds", v.name), integer ? std::optional(*integer) : std::nullopt);
        EXPECT_EQ(store().ReadString("frmKinds", v.name), text ? std::optional(*text) : std::nullopt);
    }

    store().Write("frmKinds", {{"Value1", u"5"}});
    EXPECT_EQ(store().ReadInteger("frmKinds", "Value1"), std::nullopt);
    EXPECT_EQ(store().ReadString("frmKinds", "Value1"), u"5");
    store().Write("frmKinds", {{"Value1", 7}});
    EXPECT_EQ(store().ReadInteger("frmKinds", "Value1"), 7);
    EXPECT_EQ(store().ReadString("frmKinds", "Value1"), std::nullopt);
    // Writing one value kept the others as they were, kinds and all.
    EXPECT_EQ(store().ReadString("frmKinds", "Value9"), u"3");
    EXPECT_EQ(store().ReadInteger("frmKinds", "Value9"), std::nullopt);
}

TEST_P(SettingsContract, AMissingValueReadsAsNone) {
    store().Write("frmPresent", {{"ShowCmd", 1}});
    EXPECT_EQ(store().ReadInteger("frmPresent", "Missing"), std::nullopt);
    EXPECT_EQ(store().ReadString("frmPresent", "Missing"), std::nullopt);
    EXPECT_EQ(store().ReadBoolean("frmPresent", "Missing"), std::nullopt);
    EXPECT_EQ(store().ReadInteger("frmMissing", "ShowCmd"), std::nullopt);
    EXPECT_EQ(store().ReadString("frmMissing", "ShowCmd"), std::nullopt);
    EXPECT_EQ(store().ReadBoolean("frmPresent", "ShowCmd"), std::nullopt);  // an integer is no Boolean
}

// A write that cannot be made is a SettingsWriteError, and what it would have written reads as
// none afterwards.
TEST_P(SettingsContract, AFailedWriteIsASettingsErrorAndStoresNothing) {
    BreakWrites();
    EXPECT_THROW(store().Write("frmFailed", {{"ShowCmd", 1}, {"NormPos", u"1,2,3,4"}}), storage::SettingsWriteError);
    EXPECT_EQ(store().ReadInteger("frmFailed", "ShowCmd"), std::nullopt);
    EXPECT_EQ(store().ReadString("frmFailed", "NormPos"), std::nullopt);
}

}  // namespace lumo::test
