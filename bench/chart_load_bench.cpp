// Chart load: chart text to a validated Chart through the game's reader, beside the reference, a
// simdjson parse of the same text that visits every value (the fastest the text can be read).

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

#include "bench/allocation_counter.h"
#include "bench/callgrind_zone.h"
#include "bench/peak_memory.h"
#include "bench/synthetic_chart.h"
#include "engine/text/json_reader.h"
#include "gameplay/chart/chart.h"

namespace qylvane::bench {
namespace {

void ChartSizes(benchmark::internal::Benchmark* b) {
  for (int notes : {500, 1000, 2000, 4000, 8000}) b->Arg(notes);
  b->Unit(benchmark::kMicrosecond);
}

void ChartLoad(benchmark::State& state) {
  const std::string text = SyntheticChart::Text(static_cast<int>(state.range(0)));
  engine::JsonReader reader;
  // The first read sizes the reader's buffers, as the first chart of a session does; it also checks
  // that the generator still writes charts the game accepts.
  auto first = InLevel::Chart::Read(text, reader);
  if (!first.ok()) {
    state.SkipWithError(("the synthetic chart is rejected: " + first.error()).c_str());
    return;
  }
  AllocationCounter allocations;
  {
    CallgrindZone zone;
    for (auto _ : state) {
      auto chart = InLevel::Chart::Read(text, reader);
      benchmark::DoNotOptimize(chart);
    }
  }
  allocations.Report(state);
  PeakMemory::Report(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["text_KiB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(ChartLoad)->Apply(ChartSizes);

// Visits every value the way a reader must: numbers read as numbers, strings as text, keys compared.
uint64_t Walk(simdjson::dom::element element) {
  uint64_t sum = 0;
  switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
      simdjson::dom::array array;
      if (element.get_array().get(array) == simdjson::SUCCESS) {
        for (simdjson::dom::element item : array) sum += Walk(item);
      }
      break;
    }
    case simdjson::dom::element_type::OBJECT: {
      simdjson::dom::object object;
      if (element.get_object().get(object) == simdjson::SUCCESS) {
        for (auto member : object) sum += member.key.size() + Walk(member.value);
      }
      break;
    }
    case simdjson::dom::element_type::INT64: sum += static_cast<uint64_t>(element.get_int64().value_unsafe()); break;
    case simdjson::dom::element_type::UINT64: sum += element.get_uint64().value_unsafe(); break;
    case simdjson::dom::element_type::DOUBLE:
      sum += static_cast<uint64_t>(element.get_double().value_unsafe() * 1024.0);
      break;
    case simdjson::dom::element_type::STRING: sum += element.get_string().value_unsafe().size(); break;
    case simdjson::dom::element_type::BOOL: sum += element.get_bool().value_unsafe() ? 1 : 0; break;
    case simdjson::dom::element_type::NULL_VALUE: break;
  }
  return sum;
}

void SimdjsonWalk(benchmark::State& state) {
  const std::string text = SyntheticChart::Text(static_cast<int>(state.range(0)));
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  // The same entry point the game's reader uses (the text is copied into the parser's padded buffer).
  if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
    state.SkipWithError("simdjson rejects the synthetic chart");
    return;
  }
  AllocationCounter allocations;
  {
    CallgrindZone zone;
    for (auto _ : state) {
      if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
        state.SkipWithError("simdjson failed on a second parse");
        break;
      }
      benchmark::DoNotOptimize(Walk(root));
    }
  }
  allocations.Report(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(SimdjsonWalk)->Apply(ChartSizes);

}  // namespace
}  // namespace qylvane::bench
