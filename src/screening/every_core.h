#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace vmk::screening {

// Runs work(i) for every i below count, spread over the cores: one thread per core, each taking the next
// i, with a helper thread only where it has at least `perHelper` items to take. Where no thread can be
// started, the calling thread does all the work.
template <typename Work>
void OnEveryCore(std::size_t count, std::size_t perHelper, const Work& work) {
  std::atomic<std::size_t> next{0};
  const auto takeNext = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t helpers = std::min(cores - 1, count / std::max<std::size_t>(perHelper, 1));
  std::vector<std::jthread> threads;
  try {
    for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(takeNext);
  } catch (const std::system_error&) {
  }
  takeNext();
}

}  // namespace vmk::screening
