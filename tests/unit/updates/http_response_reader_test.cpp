// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/http_response_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace vantaro {
namespace {

using State = HttpResponseReader::State;

// Feeds raw HTTP answers to HttpResponseReader and checks the state it ends in. A row holds the
// bytes, whether the connection then closes, and the expected state and body. Each row runs twice
// on a new reader, whole and byte by byte, and finish() is called only where the row says the
// connection closed. A second test reads the status code.
struct Case {
    const char* name;
    std::string bytes;
    bool closed;  // the connection ends after the bytes
    State expected;
    std::string body;
};

// Every answer is read whole and a byte at a time: the result must not depend on how the
// bytes arrive.
TEST(HttpResponseReaderTest, ReadsTheAnswerWithinItsBounds) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::size_t cap = 100;
    // Limits are tested on both sides. A body of 100 bytes passes and a length of 101 fails. Chunk
    // sizes are hexadecimal: 40 is 64 bytes, so the second size line would make 128 and fails
    // before its data arrives. In "headers up to the bound", the 7 taken off is "X: " plus the two
    // closing line ends, 3 + 4, so the header is exactly kMaximumHeaderBytes long.
    const Case cases[] = {
        {"sized", ok + "Content-Length: 5\r\n\r\nhello and more", false, State::complete, "hello"},
        {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nhi", false, State::complete,
         "hi"},
        {"sized, cut short", ok + "Content-Length: 5\r\n\r\nhel", true, State::failed, ""},
        {"chunked",
         ok + "Transfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n1\r\n!\r\n0\r\nT: 1\r\n\r\n",
         false, State::complete, "hello!"},
        {"chunked, no end", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true,
         State::failed, ""},
        {"to the end", ok + "\r\nall of it", true, State::complete, "all of it"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::complete, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, State::failed, ""},
        {"interim answer", "HTTP/1.1 100 Continue\r\n\r\n", false, State::failed, ""},
        {"compressed", ok + "Content-Encoding: gzip\r\nContent-Length: 1\r\n\r\nx", false,
         State::failed, ""},
        {"two lengths", ok + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nxy", false,
         State::failed, ""},
        {"length and chunks", ok + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", false,
         State::failed, ""},
        {"length over the cap", ok + "Content-Length: 101\r\n\r\n", false, State::failed, ""},
        {"length at the cap", ok + "Content-Length: 100\r\n\r\n" + std::string(100, 'x'), false,
         State::complete, std::string(100, 'x')},
        {"chunks over the cap",
         ok + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'x') + "\r\n40\r\n",
         false, State::failed, ""},
        {"to the end over the cap", ok + "\r\n" + std::string(101, 'x'), false, State::failed, ""},
        {"a header line without a colon", ok + "nonsense\r\n\r\n", false, State::failed, ""},
        {"headers up to the bound",
         ok + "X: " + std::string(HttpResponseReader::kMaximumHeaderBytes - ok.size() - 7, 'a') +
             "\r\n\r\n",
         true, State::complete, ""},
        {"headers over the bound, unfinished",
         ok + "X: " + std::string(HttpResponseReader::kMaximumHeaderBytes, 'a'), false,
         State::failed, ""},
        {"a chunk size line over the bound",
         ok + "Transfer-Encoding: chunked\r\n\r\n" +
             std::string(HttpResponseReader::kMaximumHeaderBytes + 1, '0'),
         false, State::failed, ""},
    };
    for (const Case& c : cases) {
        for (const bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byteByByte ? ", a byte at a time" : ""));
            HttpResponseReader reader(cap);
            if (byteByByte) {
                // The view passed to read() points at the loop variable and is valid for that call
                // only, so the reader must keep its own copy of what it still needs.
                for (const char byte : c.bytes)
                    reader.read(std::string_view(&byte, 1));
            } else {
                reader.read(c.bytes);
            }
            // An answer with neither a length nor chunks ends only when the connection does, so
            // "to the end" needs finish() to complete. For a sized or chunked answer that is cut
            // short, the same call means failure.
            if (c.closed)
                reader.finish();
            EXPECT_EQ(reader.state(), c.expected);
            if (c.expected == State::complete) {
                EXPECT_EQ(reader.body(), c.body);
            }
        }
    }
}

TEST(HttpResponseReaderTest, GivesTheStatusCode) {
    HttpResponseReader reader(10);
    EXPECT_EQ(reader.status(), std::nullopt);
    // A redirect is a complete answer to the reader, not a failure; judging the code is left to
    // the caller. The zero length ends it without finish().
    reader.read("HTTP/1.1 302 Found\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(reader.state(), State::complete);
    EXPECT_EQ(reader.status(), 302);
}

}  // namespace
}  // namespace vantaro
