// SPDX-License-Identifier: GPL-3.0-or-later
// The network module's one exported function: its table.

#include "allegroapi/net/NetParts.h"

#include <type_traits>

#ifdef _WIN32
#define TARGOMAT_MODULE_ENTRY __declspec(dllexport)
#else
#define TARGOMAT_MODULE_ENTRY __attribute__((visibility("default")))
#endif

// Hands the program a table of function pointers, through which it reaches the transport, the URL
// parser, the secret store and the hash. The C linkage keeps the exported name plain, so it can be
// looked up by that name.
extern "C" TARGOMAT_MODULE_ENTRY const TargomatNetModule* targomat_net_module() {
    namespace net = targomat::allegroapi::net;
    // The type the program calls it by.
    static_assert(std::is_same_v<decltype(&targomat_net_module), TargomatNetEntry>);
    // Filled by position, so the order must match the fields of TargomatNetModule. Being static,
    // the table stays valid after the return.
    static const TargomatNetModule table = {targomat::allegroapi::NetModuleVersion,
                                            net::openTransport,
                                            net::closeTransport,
                                            net::send,
                                            net::parseUrl,
                                            net::systemStore,
                                            net::readSecret,
                                            net::writeSecret,
                                            net::removeSecret,
                                            net::sha256Hex};
    return &table;
}
