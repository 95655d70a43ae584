#pragma once
// Screen operations (ANSI control sequences, each one record with normal
// control) and the two clock readings.
#include <cstdint>

#include "core/base/LineRecords.hpp"

namespace fea {

void Beep(LineSink& screen);
void CursorLeft(LineSink& screen, int n);
void CursorDown(LineSink& screen, int n);
void CursorRight(LineSink& screen, int n);
void CursorTo(LineSink& screen, int row, int column);
void CursorUp(LineSink& screen, int n);
void ClearScreen(LineSink& screen);
void SetAttribute(LineSink& screen, int n);

struct ClockRecord {
  std::int16_t hour = 0, minute = 0, second = 0, hundredth = 0;
  std::int16_t year = 0, month = 0, day = 0;
};

// When SOURCE_DATE_EPOCH is set the clock reads that instant (UTC), so a
// listing can be reproduced line for line; otherwise the local time of day.
void ReadDate(std::int16_t& year, std::int16_t& month, std::int16_t& day);
void ReadTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second, std::int16_t& hundredth);

}  // namespace fea
