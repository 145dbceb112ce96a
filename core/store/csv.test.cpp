// The CSV writer and the activity log's CSV, labels and details text.
#include "store/csv.hpp"

#include <gtest/gtest.h>

#include "store/audit.hpp"

using namespace vrd::store;
using vrd::text::Json;

// Each case targets one branch of csvCell: null, booleans, whole and rounded numbers, quoting,
// doubled quotes, edge spaces, the formula guard and NFC.
TEST(CsvText, CellsAndLines) {
  struct Case {
    Json v;
    const char* cell;
  } cases[] = {
      {nullptr, ""},
      {true, "TRUE"},
      {false, "FALSE"},
      {42, "42"},
      {-7.0, "-7"},
      {1e21, "1e+21"},
      {0.1 + 0.2, "0.3"},
      {2.0005, "2.001"},
      {-0.0015, "-0.001"},
      {1.23456, "1.235"},
      {0.0004, "0"},
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"=SUM(A1)", "'=SUM(A1)"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@x", "'@x"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},
      {"=a,b", "\"'=a,b\""},
      {"", ""},
      // NFC: e + combining acute becomes one é before anything else.
      {"e\xCC\x81", "\xC3\xA9"},
  };
  // The dumped value is attached to each failure, so a failing case names its input.
  for (const auto& c : cases) EXPECT_EQ(csvCell(c.v), c.cell) << c.v.dump();
  // The null cell stays empty between commas, and the final row still ends with CRLF.
  EXPECT_EQ(csvText(Json::array({"a", "b"}), Json::array({Json::array({1, "x"}), Json::array({nullptr, true})})),
            "\xEF\xBB\xBF"
            "a,b\r\n1,x\r\n,TRUE\r\n");
  // With no rows the output is the byte order mark and the header line alone.
  EXPECT_EQ(csvText(Json::array({"only"}), Json::array()),
            "\xEF\xBB\xBF"
            "only\r\n");
}

// formatDetails shows a seat by its label (T2 as A2), true and false as yes and no, and
// underscores in keys as spaces. An empty object gives an empty string.
TEST(AuditLog, DetailsLabelsAndOrder) {
  EXPECT_EQ(formatDetails(Json::parse(R"({"seat":"T2","own":true,"to":null,"where":"assessment result"})")),
            "seat: A2 \xC2\xB7 own: yes \xC2\xB7 to: \xE2\x80\x94 \xC2\xB7 where: assessment result");
  EXPECT_EQ(formatDetails(Json::parse(R"({"rows_children":12,"include_names":false})")),
            "rows children: 12 \xC2\xB7 include names: no");
  EXPECT_EQ(formatDetails(Json::object()), "");
  EXPECT_EQ(auditActions().size(), 30u);
  EXPECT_EQ(auditActionLabel("SPLIT_TRACKS"), "Split Fundamental into F1 and F2");
  Json entries = Json::parse(R"([
    {"id":"01a","at":"2026-03-01T10:00:00.000Z","action":"TEACHER_ADD"},
    {"id":"01c","at":"2026-03-01T10:00:00.000Z","action":"PIN_LOCKOUT"},
    {"id":"01b","at":"2026-03-02T09:00:00.000Z","action":"TEACHER_ADD"}])");
  // Entries are sorted newest first by time, and a tie on time is broken by the higher id.
  Json sorted = sortAuditEntries(entries);
  EXPECT_EQ(sorted[0]["id"], "01b");
  EXPECT_EQ(sorted[1]["id"], "01c");  // same instant: the later id first
  EXPECT_EQ(sorted[2]["id"], "01a");
  // Each action appears once with its count, ordered by the action list rather than by first
  // appearance.
  Json present = auditActionsPresent(entries);
  ASSERT_EQ(present.size(), 2u);
  EXPECT_EQ(present[0]["action"], "PIN_LOCKOUT");  // canonical order, not first seen
  EXPECT_EQ(present[1]["count"], 2);
  // A null filter keeps every entry.
  EXPECT_EQ(filterAuditEntries(entries, Json("TEACHER_ADD")).size(), 2u);
  EXPECT_EQ(filterAuditEntries(entries, nullptr).size(), 3u);
  EXPECT_EQ(formatEntryTime("2026-10-26", "08:00"), "26 Oct 2026, 08:00");
}

// The CSV rows come newest first. The seat is shown by its label, roles are joined with
// semicolons, null fields are left empty, and details are written as JSON text, which is quoted
// because it holds quotes and commas.
TEST(AuditLog, Csv) {
  Json entries = Json::parse(R"([
    {"id":"e1","at":"2026-03-01T10:00:00.000Z","seat":null,"roles":[],"action":"DEVICE_WIPE","target_id":null,"details":{}},
    {"id":"e2","at":"2026-03-02T10:00:00.000Z","seat":"T1","roles":["TEACHER","ADMIN"],"action":"TEACHER_ADD",
     "target_id":"t-9","details":{"seat":"T1","roles":"TEACHER;ADMIN"}}])");
  EXPECT_EQ(auditLogCsv(entries),
            "\xEF\xBB\xBF"
            "at,seat,roles,action,target_id,details\r\n"
            "2026-03-02T10:00:00.000Z,A1,TEACHER;ADMIN,TEACHER_ADD,t-9,\"{\"\"seat\"\":\"\"T1\"\",\"\"roles\"\":"
            "\"\"TEACHER;ADMIN\"\"}\"\r\n"
            "2026-03-01T10:00:00.000Z,,,DEVICE_WIPE,,{}\r\n");
  // With 2001 entries, auditKeepLast drops from the front, so the first kept entry is 1.
  Json many = Json::array();
  for (int i = 0; i < 2001; ++i) many.push_back(i);
  Json kept = auditKeepLast(many);
  EXPECT_EQ(kept.size(), 2000u);
  EXPECT_EQ(kept[0], 1);
  // The export event becomes an EXPORT_CSV entry: by_seat and by_roles move to seat and roles, the
  // range is flattened into from and to, and each file's row count becomes rows_<name without
  // .csv>.
  Json ev = Json::parse(R"({"at":"2026-03-02T10:00:00.000Z","by_seat":"T2","by_roles":["LEAD_TEACHER"],
    "include_names":true,"range":{"from":"2026-01-01","to":"2026-03-01"},
    "files":[{"name":"children.csv","rows":12},{"name":"attendance.csv","rows":0}]})");
  EXPECT_EQ(
      exportCsvAuditInput(ev).dump(),
      R"({"at":"2026-03-02T10:00:00.000Z","seat":"T2","roles":["LEAD_TEACHER"],"action":"EXPORT_CSV","target_id":null,"details":{"include_names":true,"from":"2026-01-01","to":"2026-03-01","rows_children":12,"rows_attendance":0}})");
}
