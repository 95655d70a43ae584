#include "core/base/Console.hpp"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/base/NumberFormat.hpp"

namespace fea {
namespace {

constexpr char kEscape = 27;

// A parameter is one digit below 10 and two otherwise; 100 and more or a
// negative value do not fit and come out as asterisks.
std::string Parameter(int n) { return FormatInteger(n, n < 10 ? 1 : 2); }

void Sequence(LineSink& screen, const std::string& body) {
  std::string text(1, ' ');
  text.push_back(kEscape);
  text.push_back('[');
  text += body;
  screen.record(text);
}

struct Instant {
  std::tm calendar{};
  int hundredth = 0;
};

Instant Now() {
  Instant now;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (end != nullptr && *end == '\0') {
      const std::time_t t = static_cast<std::time_t>(seconds);
      gmtime_r(&t, &now.calendar);
      return now;
    }
  }
  const auto clock = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(clock);
  localtime_r(&t, &now.calendar);
  const auto since = clock.time_since_epoch();
  now.hundredth = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000 / 10);
  return now;
}

}  // namespace

void Beep(LineSink& screen) { screen.record(std::string(" \a")); }
void CursorLeft(LineSink& screen, int n) { Sequence(screen, Parameter(n) + "D"); }
void CursorDown(LineSink& screen, int n) { Sequence(screen, Parameter(n) + "B"); }
void CursorRight(LineSink& screen, int n) { Sequence(screen, Parameter(n) + "C"); }
void CursorUp(LineSink& screen, int n) { Sequence(screen, Parameter(n) + "A"); }
void CursorTo(LineSink& screen, int row, int column) {
  Sequence(screen, Parameter(row) + ";" + Parameter(column) + "H");
}
void ClearScreen(LineSink& screen) { Sequence(screen, "2J"); }
void SetAttribute(LineSink& screen, int n) { Sequence(screen, Parameter(n) + "m"); }

void ReadDate(std::int16_t& year, std::int16_t& month, std::int16_t& day) {
  const Instant now = Now();
  year = static_cast<std::int16_t>(now.calendar.tm_year + 1900);
  month = static_cast<std::int16_t>(now.calendar.tm_mon + 1);
  day = static_cast<std::int16_t>(now.calendar.tm_mday);
}

void ReadTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second, std::int16_t& hundredth) {
  const Instant now = Now();
  hour = static_cast<std::int16_t>(now.calendar.tm_hour);
  minute = static_cast<std::int16_t>(now.calendar.tm_min);
  second = static_cast<std::int16_t>(now.calendar.tm_sec);
  hundredth = static_cast<std::int16_t>(now.hundredth);
}

}  // namespace fea
