// JSON writing, bounded parsing, JavaScript number forms and UTF-16 order.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "api/registry.hpp"
#include "text/json.hpp"
#include "text/number.hpp"
#include "text/utf.hpp"

using namespace vrd::text;

// The cases cover every branch of numberToString: whole numbers up to 21 digits, plain decimals,
// leading zeros down to 1e-6, exponent form from 1e21 and 1e-7, -0, NaN, infinity, and the largest
// and smallest doubles.
TEST(NumberToString, MatchesJavaScript) {
  struct Case {
    double x;
    const char* js;
  } cases[] = {
      {0.1, "0.1"},       {1e21, "1e+21"},   {1e-7, "1e-7"},     {-0.0, "0"},
      {123456789012345680000.0, "123456789012345680000"},        {0.000001, "0.000001"},
      {1.5e-10, "1.5e-10"}, {100, "100"},    {-2.5, "-2.5"},     {0.1 + 0.2, "0.30000000000000004"},
      {9007199254740993.0, "9007199254740992"}, {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},          {-INFINITY, "-Infinity"},
  };
  // The expected text is also the failure label, so a mismatch names the case that failed.
  for (const auto& c : cases) EXPECT_EQ(numberToString(c.x), c.js) << c.js;
}

TEST(NumberToFixedAndRound, MatchJavaScript) {
  // toFixed works on the exact binary expansion, so 1.005, stored as 1.00499..., rounds down,
  // while 99.995, stored slightly above the half, carries all the way up to 100.00.
  EXPECT_EQ(toFixed(1.005, 2), "1.00");  // binary value is just below the half
  EXPECT_EQ(toFixed(2.5, 0), "3");
  EXPECT_EQ(toFixed(0.5, 0), "1");
  EXPECT_EQ(toFixed(-2.5, 0), "-3");
  EXPECT_EQ(toFixed(1.45, 1), "1.4");
  EXPECT_EQ(toFixed(9.995, 2), "9.99");
  EXPECT_EQ(toFixed(99.995, 2), "100.00");  // 99.995 is stored just above the half
  EXPECT_EQ(toFixed(0, 1), "0.0");
  EXPECT_EQ(toFixed(1e21, 2), "1e+21");
  EXPECT_EQ(toFixed(-0.001, 2), "-0.00");
  EXPECT_EQ(mathRound(2.5), 3);
  // Math.round breaks ties toward +infinity, so -2.5 gives -2, whereas toFixed rounds the
  // magnitude and gives "-3".
  EXPECT_EQ(mathRound(-2.5), -2);
  // The floor is 0 and the remainder stays below 0.5, so the result is 0. Adding 0.5 before taking
  // the floor would round up to 1.
  EXPECT_EQ(mathRound(0.49999999999999994), 0);
  EXPECT_FALSE(std::signbit(mathRound(-0.4)));
  // 1.25 * 10 is exactly 12.5, which rounds to 13, and 13 / 10 gives the double 1.3.
  EXPECT_EQ(roundTo1(1.25), 1.3);
}

TEST(Stringify, MatchesJsonStringify) {
  // The keys are in the order b, a and so on, not sorted, and the writer must keep that order.
  Json v = Json::parse(R"({"b":1,"a":[true,null,"x\"\\\n\u0001é"],"n":1e21,"f":0.1,"e":{},"l":[]})");
  EXPECT_EQ(stringify(v), R"({"b":1,"a":[true,null,"x\"\\\n\u0001é"],"n":1e+21,"f":0.1,"e":{},"l":[]})");
  EXPECT_EQ(stringify(v, 2),
            "{\n  \"b\": 1,\n  \"a\": [\n    true,\n    null,\n    \"x\\\"\\\\\\n\\u0001é\"\n  ],\n"
            "  \"n\": 1e+21,\n  \"f\": 0.1,\n  \"e\": {},\n  \"l\": []\n}");
  EXPECT_EQ(stringify(Json(-0.0)), "0");
  EXPECT_EQ(stringify(Json(std::numeric_limits<double>::infinity())), "null");
  // 2^64-1 is beyond 2^53, so it is printed through its nearest double.
  EXPECT_EQ(stringify(Json(18446744073709551615ULL)), "18446744073709552000");
  // -(2^53 + 1) is outside ±2^53 and becomes the nearest double, -2^53.
  EXPECT_EQ(stringify(Json(-9007199254740993LL)), "-9007199254740992");
}

TEST(ParseJson, EnforcesLimitsAndRepairsLoneSurrogates) {
  // With max_depth 2, the third '[' goes over the limit, while "[[1]]" sits exactly at it.
  EXPECT_EQ(parseJson("[[[1]]]", {100, 2}).error().code, "TOO_DEEP");
  EXPECT_TRUE(parseJson("[[1]]", {100, 2}).ok());
  EXPECT_TRUE(parseJson(R"(["[[[[[["])", {100, 2}).ok());  // brackets inside strings do not count
  // 200 spaces against max_bytes 100: the size check fails before any parsing.
  EXPECT_EQ(parseJson(std::string(200, ' '), {100, 2}).error().code, "TOO_LARGE");
  EXPECT_EQ(parseJson("{\"a\":").error().code, "BAD_JSON");
  EXPECT_EQ(parseJson("\"\xff\"").error().code, "BAD_JSON");
  // Four strings: a lone high escape inside text, a lone low escape, a valid pair kept as it is,
  // and an escaped backslash followed by plain "ud800", which stays text.
  EXPECT_EQ(parseJson(R"(["a\ud800b","\udc00","\ud83d\ude00","\\ud800"])").value(),
            Json::parse(R"(["a\ufffdb","\ufffd","\ud83d\ude00","\\ud800"])"));
}

TEST(Utf16Order, SupplementaryCharactersSortBelowHighBmp) {
  // U+1F600 is stored as the surrogates D83D DE00, and D83D is below FF21, so in code-unit order
  // it comes first even though its code point is higher.
  EXPECT_LT(compareUtf16("\xF0\x9F\x98\x80", "\xEF\xBC\xA1"), 0);  // U+1F600 < U+FF21 in code units
  EXPECT_LT(compareUtf16("a", "b"), 0);
  EXPECT_LT(compareUtf16("ab", "abc"), 0);
  EXPECT_EQ(compareUtf16("é", "é"), 0);
  EXPECT_GT(compareUtf16("Z\xC3\xA9", "Ze"), 0);
  // Ọ is one BMP code point and the emoji needs two UTF-16 units, so the string has 2 code points
  // and 3 units.
  EXPECT_EQ(codePointLength("Ọ\xF0\x9F\x98\x80"), 2u);
  EXPECT_EQ(utf16Length("Ọ\xF0\x9F\x98\x80"), 3u);
  EXPECT_EQ(cutCodePoints("aọb", 2), "aọ");
  // trim removes the no-break space U+00A0 along with ASCII spaces, tabs and newlines, and leaves
  // the inner space alone.
  EXPECT_EQ(trim("\xC2\xA0 x y\t\n"), "x y");
}

// Each malformed call must come back as an ok:false answer with BAD_REQUEST and a non-empty
// message: an unknown op, wrong argument types, too few arguments, an object instead of a list,
// truncated JSON, an indent out of range, and an unsupported form.
TEST(Boundary, FailuresAreAnswersNeverCrashes) {
  using vrd::api::call;
  EXPECT_EQ(call("text.compare", R"(["a","b"])"), R"({"ok":true,"value":-1})");
  struct Case {
    const char* op;
    const char* args;
  } bad[] = {{"nope.none", "[]"},          {"text.compare", "[1,2]"},       {"text.compare", "[\"a\"]"},
             {"text.compare", "{}"},       {"text.compare", "[\"a\","},     {"text.stringify", "[1, -1]"},
             {"text.normalize", "[\"a\", \"NFKC\"]"}};
  for (const auto& c : bad) {
    auto answer = Json::parse(call(c.op, c.args));
    EXPECT_EQ(answer["ok"], false) << c.op << c.args;
    EXPECT_EQ(answer["code"], "BAD_REQUEST") << c.op << c.args;
    EXPECT_FALSE(answer["message"].get<std::string>().empty());
  }
  // 100000 open brackets must be refused as BAD_REQUEST instead of being parsed recursively.
  std::string deep(100000, '[');
  EXPECT_NE(call("text.stringify", deep).find("\"BAD_REQUEST\""), std::string::npos);
}

// Each item in the batch answer must be exactly the text a separate call returns, failures
// included.
TEST(Boundary, BatchAnswersEachCallAsItsOwnCall) {
  using vrd::api::call;
  const char* items[] = {R"(["a","b"])", R"(["b","a"])", R"([1])", R"({})", R"(["\ud83d\ude00","\uff21"])"};
  std::string calls = "[";
  std::string expected = R"({"ok":true,"value":[)";
  for (size_t i = 0; i < std::size(items); i++) {
    calls += (i ? "," : "") + std::string(items[i]);
    expected += (i ? "," : "") + call("text.compare", items[i]);
  }
  EXPECT_EQ(call("api.batch", R"(["text.compare",)" + calls + "]]"), expected + "]}");
  EXPECT_EQ(call("api.batch", R"(["text.compare",[]])"), R"({"ok":true,"value":[]})");
  // An unknown op inside a batch is not a batch failure: the batch is ok, and its one item is the
  // unknown-op answer.
  EXPECT_EQ(call("api.batch", R"(["no.such",[[]]])"), R"({"ok":true,"value":[)" + call("no.such", "[]") + "]}");
  // The batch itself refuses a nested api.batch, an object instead of a list of calls, and an op
  // name that is not a string.
  for (const char* bad : {R"(["api.batch",[]])", R"(["text.compare",{}])", R"([1,[]])"}) {
    auto answer = Json::parse(call("api.batch", bad));
    EXPECT_EQ(answer["code"], "BAD_REQUEST") << bad;
  }
}
