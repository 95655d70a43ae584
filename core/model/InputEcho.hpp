#pragma once
// The echo of the model input on the listing: a section heading on a new
// page for every command block, then one entry per data line, as stored.
// Every record here is whole: its first character is the carriage control.
#include <cstdint>
#include <string>

#include "core/model/WorkingArea.hpp"
#include "core/base/LineRecords.hpp"

namespace fea {

class InputEcho {
 public:
  InputEcho(LineSink& listing, const std::string& title) : listing_(listing), title_(title) {}

  void nodeHeading(int dimensionCount);
  void node(std::int32_t n, const RealArray& coordinates, int dimensionCount);
  void elementHeading(int nodeEntries);
  // The stored column: NENX node entries, then material, property set, type.
  void element(std::int32_t e, const IntArray& column, int nodeEntries);
  void materialHeading();
  void material(std::int32_t m, const RealArray& column);
  void propertyHeading();
  void property(std::int32_t p, const RealArray& column);
  void boundaryHeading();
  void forceHeading();
  void nodalValue(std::int32_t n, std::int32_t dof, Real value);  // BOUN and FORC entries
  void temperatureHeading();
  void temperature(std::int32_t n, Real value);
  void elementLoadHeading();
  void elementLoad(std::int32_t e, std::int32_t face, Real value);
  void coupledHeading();
  void coupledSet(std::int32_t setCount, const std::int32_t entries[24]);

 private:
  void section(const std::string& caption);
  LineSink& listing_;
  const std::string& title_;
};

}  // namespace fea
