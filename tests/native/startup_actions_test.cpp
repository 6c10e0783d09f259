// Filling the courier list when the main window has been created.

#include "ui/startup_actions.h"

#include <gtest/gtest.h>

#include "fakes/fake_main_window.h"
#include "tracking/tracking_number.h"
#include "ui/window_texts.h"

namespace quorvane {
namespace {

// nullopt means the file is missing: exists() is false and contents() is empty.
class MemoryCourierListFile final : public CourierListFile {
 public:
  explicit MemoryCourierListFile(std::optional<std::string> bytes) : bytes_(std::move(bytes)) {}
  bool exists() const override { return bytes_.has_value(); }
  std::string contents() const override { return bytes_.value_or(""); }

 private:
  std::optional<std::string> bytes_;
};

// Each test gets a fresh AppState and a FakeMainWindow that records the couriers added to the
// combo and the messages shown.
struct CourierListLoad : ::testing::Test {
  std::unique_ptr<AppState> state = createAppState();
  test::FakeMainWindow view;
};

TEST_F(CourierListLoad, FillsComboAndCodesTogetherAndCompilesThePatterns) {
  MemoryCourierListFile file("[Number]\r\n2 = 云达速运-ydsy\r\n1=迅捷快递-xjkd\r\n3=0-0\r\n4=Late-x\r\n");
  onMainWindowCreated(*state, view, file);
  // Couriers come out in the order of their key numbers, not the file order, and spaces around the
  // '=' are accepted. The combo and courierCodes share one order, so combo entry i has code i.
  EXPECT_EQ(view.couriers, (std::vector<std::string>{"迅捷快递", "云达速运"}));
  EXPECT_EQ(state->courierCodes, (std::vector<std::string>{"xjkd", "ydsy"}));
  EXPECT_TRUE(view.messages.empty());
  // Loading the list also compiles the tracking-number patterns.
  EXPECT_TRUE(isValidTrackingNumber(state->patterns, "AB12345"));
}

TEST_F(CourierListLoad, AnItemTheListRefusesGetsNoCode) {
  MemoryCourierListFile file("[Number]\r\n1=A-a\r\n2=B-b\r\n3=C-c\r\n");
  view.refusedCourier = "B";
  onMainWindowCreated(*state, view, file);
  // The fake window refuses B, so its code b is left out too and the codes stay aligned with the
  // combo entries.
  EXPECT_EQ(view.couriers, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(state->courierCodes, (std::vector<std::string>{"a", "c"}));
}

TEST_F(CourierListLoad, AFileWithoutUsableEntriesStillCompilesThePatterns) {
  // An empty file, a list under another section, and a key written with a leading zero all give no
  // couriers.
  for (const char* bytes : {"", "[Other]\n1=A-a\n", "[Number]\n01=A-a\n"}) {
    SCOPED_TRACE(bytes);
    MemoryCourierListFile file(bytes);
    // A fresh state on each pass means the patterns checked below were compiled by this load and
    // not by an earlier one.
    state = createAppState();
    onMainWindowCreated(*state, view, file);
    EXPECT_TRUE(view.couriers.empty());
    EXPECT_TRUE(isValidTrackingNumber(state->patterns, "AB12345"));
  }
  EXPECT_TRUE(view.messages.empty());
}

// The demo couriers as each of the forms a courier list may be saved in
// spells them: the prefix makes the literal GBK, UTF-8 or UTF-16.
#define QUORVANE_DEMO_COURIERS(prefix) \
  prefix##"[Number]\r\n1=迅捷快递-xjkd\r\n2=云达速运-ydsy\r\n3=环宇物流-hywl\r\n4=青鸟快运-qnky\r\n"

// Splits each UTF-16 code unit into its two bytes in the chosen order; U+FEFF, the byte order
// mark, becomes FF FE in little-endian and FE FF in big-endian.
std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

TEST_F(CourierListLoad, AListSavedAsUnicodeLoadsTheSameCouriers) {
  const std::u8string_view utf8 = QUORVANE_DEMO_COURIERS(u8);
  const std::u16string_view utf16 = QUORVANE_DEMO_COURIERS(u);
  const struct {
    const char* name;
    std::string bytes;
  } forms[] = {
      {"GBK", QUORVANE_DEMO_COURIERS()},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + std::string(utf8.begin(), utf8.end())},
      {"UTF-16 LE with its mark", utf16Bytes(u"\uFEFF", false) + utf16Bytes(utf16, false)},
      {"UTF-16 BE with its mark", utf16Bytes(u"\uFEFF", true) + utf16Bytes(utf16, true)},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    state = createAppState();
    test::FakeMainWindow window;
    // Each form gets a fresh state and window, so a pass cannot take couriers over from the form
    // before it.
    onMainWindowCreated(*state, window, MemoryCourierListFile(form.bytes));
    EXPECT_EQ(window.couriers, (std::vector<std::string>{"迅捷快递", "云达速运", "环宇物流", "青鸟快运"}));
    EXPECT_EQ(state->courierCodes, (std::vector<std::string>{"xjkd", "ydsy", "hywl", "qnky"}));
    EXPECT_TRUE(window.messages.empty());
  }
}

TEST_F(CourierListLoad, AMissingFileIsReportedAndNothingIsCompiled) {
  MemoryCourierListFile file(std::nullopt);
  onMainWindowCreated(*state, view, file);
  // A missing file shows exactly one error message and ends the load. No couriers are added and
  // numberPattern stays empty, so no number would pass the form check.
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, texts::kCourierListMissing);
  EXPECT_EQ(view.messages[0].title, "<错误>");
  EXPECT_EQ(view.messages[0].icon, MessageIcon::Error);
  EXPECT_TRUE(view.couriers.empty());
  EXPECT_TRUE(state->patterns.numberPattern.empty());
}

}  // namespace
}  // namespace quorvane
