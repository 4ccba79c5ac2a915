// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

// Reads one HTTP/1.x response as its bytes arrive, within fixed bounds: the status line and
// the header lines together (and a chunked body's size lines and trailers) at most
// `kMaximumHeaderBytes`, the body at most the reader's own cap. Whatever crosses a bound, and
// whatever is not HTTP, fails at once, so a server cannot keep a reader busy or growing by
// sending more. The body may be framed by Content-Length, by chunks, or by the end of the
// connection; an encoded body (gzip and the like) is refused, never unpacked.
class HttpResponseReader {
public:
    static constexpr std::size_t kMaximumHeaderBytes = 64 * 1024;

    enum class State { reading, complete, failed };

    explicit HttpResponseReader(std::size_t maximumBodyBytes);

    // Takes the next bytes of the connection. Bytes after a complete response are ignored.
    State read(std::string_view bytes);
    // The connection ended: completes a body that runs to the end, fails anything unfinished.
    State finish();

    State state() const { return state_; }
    // The status code, once the status line is read.
    std::optional<int> status() const { return status_; }
    // The body read so far; whole once the state is `complete`.
    const std::string& body() const { return body_; }

private:
    enum class Stage { headers, sizedBody, chunkSize, chunkData, chunkEnd, trailers, toEnd };

    State fail();
    State complete();
    // Takes bytes of a framing line from the front of `bytes`: the line without its CR LF once
    // it is whole, none before.
    std::optional<std::string> takeLine(std::string_view& bytes);
    bool readHeaders();
    bool readChunkSize(std::string_view line);

    std::size_t maximumBodyBytes_;
    State state_ = State::reading;
    Stage stage_ = Stage::headers;
    std::string head_;              // the header block so far
    std::string line_;              // the framing line so far
    std::size_t framingBytes_ = 0;  // of the chunked body's size lines, line ends and trailers
    std::size_t remaining_ = 0;     // of the sized body or of the current chunk
    std::optional<int> status_;
    std::string body_;
};

}  // namespace vantaro
