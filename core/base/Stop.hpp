#pragma once
// The standard stop. A routine that ends the run throws ProgramStop; the
// program run (RunProgram) writes the message, closes the files and exits
// with the status.
#include <string>

namespace fea {

inline constexpr const char* kGeneralStopMessage = "Stop - Program terminated.";

struct ProgramStop {
  std::string message;
  int status = 1;
  bool toStandardError = false;  // input errors go to standard error
};

// Error stop: message on the standard output, status 1.
[[noreturn]] void StopRun(std::string message = kGeneralStopMessage);
// Input error: message on standard error, status 1.
[[noreturn]] void StopWithInputError(std::string message);
// A file that cannot be read or written: message on standard error, status 1.
[[noreturn]] void StopWithSystemError(std::string message);

}  // namespace fea
