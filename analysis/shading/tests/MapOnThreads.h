// Runs a mapping over meshes from several threads at once, mesh i on thread
// i % threads, so concurrent mapping can be compared with one thread. Free of
// the test framework: the ThreadSanitizer program uses it too.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

template <class MeshT, class MapFn>
std::vector<std::vector<float>> MapOnThreads(const std::vector<MeshT>& meshes, int threads, MapFn map) {
    std::vector<std::vector<float>> out(meshes.size());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (std::size_t i = t; i < meshes.size(); i += threads) {
                out[i] = map(meshes[i]);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    return out;
}
