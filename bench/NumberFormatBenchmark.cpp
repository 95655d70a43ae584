// The number forms, per value: the forms of the program against the
// reference forms of the tests (tests/support/ReferenceNumberFormat.hpp,
// exact decimal expansions in big integers), on the same values and
// fields. Both give the same text for every value (the number form tests
// check it); only the time differs.
//
// The values: 4 096 single-precision values of the kinds a listing prints,
// magnitudes from 1e-8 to 1e6 with both signs and a few exact zeros, in a
// fixed pseudo-random order. Counter time_per_value: nanoseconds per
// formatted value.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/base/NumberFormat.hpp"
#include "tests/support/ReferenceNumberFormat.hpp"

namespace {

const std::vector<float>& ListingValues() {
  static const std::vector<float> values = [] {
    std::mt19937 rng(4096);
    std::uniform_real_distribution<double> decade(-8.0, 6.0), unit(0.0, 1.0);
    std::vector<float> v;
    for (int k = 0; k < 4096; ++k) {
      const double magnitude = unit(rng) < 0.03 ? 0.0 : std::pow(10.0, decade(rng));
      v.push_back(static_cast<float>(unit(rng) < 0.5 ? -magnitude : magnitude));
    }
    return v;
  }();
  return values;
}

enum class Form { kGeneral, kFixed, kExponent };

std::string Program(Form form, float v, int w, int d) {
  switch (form) {
    case Form::kFixed: return fea::FormatFixed(v, w, d);
    case Form::kExponent: return fea::FormatExponent(v, w, d);
    default: return fea::FormatGeneral(v, w, d);
  }
}

std::string Reference(Form form, float v, int w, int d) {
  switch (form) {
    case Form::kFixed: return fea::test::ReferenceFormatFixed(v, w, d);
    case Form::kExponent: return fea::test::ReferenceFormatExponent(v, w, d);
    default: return fea::test::ReferenceFormatGeneral(v, w, d);
  }
}

template <bool kReference>
void BM_NumberForm(benchmark::State& state, Form form, int w, int d) {
  const std::vector<float>& values = ListingValues();
  for (auto _ : state) {
    for (float v : values) {
      std::string text = kReference ? Reference(form, v, w, d) : Program(form, v, w, d);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.counters["time_per_value"] = benchmark::Counter(
      static_cast<double>(values.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The fields the element and displacement listings use most.
const bool kRegistered = [] {
  struct Field {
    const char* name;
    Form form;
    int w, d;
  };
  const Field fields[] = {{"general/13.4", Form::kGeneral, 13, 4},
                          {"general/14.7", Form::kGeneral, 14, 7},
                          {"fixed/10.4", Form::kFixed, 10, 4},
                          {"exponent/13.4", Form::kExponent, 13, 4}};
  for (const Field& f : fields) {
    benchmark::RegisterBenchmark((std::string("BM_NumberForm/program/") + f.name).c_str(), BM_NumberForm<false>,
                                 f.form, f.w, f.d);
    benchmark::RegisterBenchmark((std::string("BM_NumberForm/reference/") + f.name).c_str(), BM_NumberForm<true>,
                                 f.form, f.w, f.d);
  }
  return true;
}();

}  // namespace
