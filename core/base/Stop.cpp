#include "core/base/Stop.hpp"

namespace fea {

void StopRun(std::string message) { throw ProgramStop{std::move(message), 1, false}; }

void StopWithInputError(std::string message) { throw ProgramStop{std::move(message), 1, true}; }

void StopWithSystemError(std::string message) { throw ProgramStop{std::move(message), 1, true}; }

}  // namespace fea
