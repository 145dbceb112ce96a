// Text operations callable from the pages and the CLI.
#include "api/registry.hpp"
#include "text/json.hpp"
#include "text/number.hpp"
#include "text/unicode.hpp"
#include "text/utf.hpp"

namespace vrd::text {
namespace {
using api::Args;

// The form defaults to NFC. Any other form, NFKC included, goes to a.wrong, and the tests see that
// as a BAD_REQUEST answer.
VRD_OP("text.normalize", 1, 2, "(text, form = \"NFC\")", [](const Args& a) -> Json {
  std::string s = a.str(0, "text");
  std::string form = a.str(1, "form", "NFC");
  if (form == "NFC") return nfc(s);
  if (form == "NFD") return nfd(s);
  a.wrong("form", "\"NFC\" or \"NFD\"");
});

// Returns the signed result of compareUtf16 as a number; the tests expect -1 for "a" before "b".
VRD_OP("text.compare", 2, 2, "(a, b)", [](const Args& a) -> Json {
  return compareUtf16(a.str(0, "a"), a.str(1, "b"));
});

// The indent is limited to 0..10 here, so a caller asking for more gets an error instead of the
// silent cut that stringify itself applies.
VRD_OP("text.stringify", 1, 2, "(value, indent = 0)", [](const Args& a) -> Json {
  long long indent = a.integer(1, "indent", 0);
  if (indent < 0 || indent > 10) a.wrong("indent", "a whole number from 0 to 10");
  return stringify(a.at(0), static_cast<int>(indent));
});

VRD_OP("text.fold", 1, 1, "(text)", [](const Args& a) -> Json { return foldAccents(a.str(0, "text")); });

// Without a second argument the number prints as Number.prototype.toString does. With one, it
// prints as toFixed with 0 to 100 digits, the same range toFixed clamps to.
VRD_OP("text.formatNumber", 1, 2, "(x, fixedDigits = null)", [](const Args& a) -> Json {
  double x = a.num(0, "x");
  if (a.missing(1)) return numberToString(x);
  long long d = a.integer(1, "fixedDigits");
  if (d < 0 || d > 100) a.wrong("fixedDigits", "a whole number from 0 to 100");
  return toFixed(x, static_cast<int>(d));
});

}  // namespace
}  // namespace vrd::text
