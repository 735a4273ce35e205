// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The loopback stand-in for Allegro (tests/support/allegro_test_server.py), started per test with
// a port the system chooses, which the server prints once it listens.

#include "allegroapi/Http.h"

#include "test_storage_support.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace targomat::testing {

class AllegroTestServer {
public:
    explicit AllegroTestServer(nlohmann::json config) {
        config.emplace("clientId", "test-client");
        config.emplace("clientSecret", "test-secret-value");
        writeBytes(dir_ / "config.json", config.dump());
        const std::string command = "python3 '" TARGOMAT_TEST_SERVER_SCRIPT "' '" +
                                    utf8FromPath(dir_ / "config.json") + "'";
        pipe_ = ::popen(command.c_str(), "r");
        if (pipe_ == nullptr)
            return;
        char line[64] = {};
        int port = 0;
        // Blocks until the server listens: it prints the line only then.
        if (std::fgets(line, sizeof line, pipe_) != nullptr &&
            std::sscanf(line, "PORT %d", &port) == 1)
            base_ = "http://127.0.0.1:" + std::to_string(port);
    }
    ~AllegroTestServer() {
        if (!base_.empty())
            (void)request("POST", "/_test/stop");
        if (pipe_ != nullptr)
            ::pclose(pipe_);
    }
    AllegroTestServer(const AllegroTestServer&) = delete;
    AllegroTestServer& operator=(const AllegroTestServer&) = delete;

    bool running() const { return !base_.empty(); }
    const std::string& base() const { return base_; }

    // Everything the server saw, "violations" first of all.
    nlohmann::json state() const {
        const allegroapi::HttpResult result = request("GET", "/_test/state");
        return nlohmann::json::parse(result.response.body, nullptr, false);
    }

    // Settings of the configuration changed while the server runs (e.g. a port known only now).
    void configure(const nlohmann::json& settings) const {
        (void)request("POST", "/_test/config", settings.dump());
    }

private:
    allegroapi::HttpResult request(const std::string& method, const std::string& path,
                                   std::string body = {}) const {
        std::unique_ptr<allegroapi::Transport> transport = allegroapi::makeCurlTransport();
        return transport->send(
            {method, base_ + path, {}, std::move(body), std::chrono::seconds(10)}, nullptr);
    }

    TemporaryDirectory dir_;
    FILE* pipe_ = nullptr;
    std::string base_;
};

} // namespace targomat::testing
