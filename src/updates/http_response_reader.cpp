// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/http_response_reader.h"

#include <algorithm>
#include <cctype>

namespace vantaro {

namespace {

// Strips spaces and tabs only. The result points into the caller's text and lives no longer than
// that does.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal or hexadecimal count of at most `maximumDigits` digits; none for anything else.
std::optional<std::size_t> count(std::string_view digits, int base, std::size_t maximumDigits) {
    // The digit limit is also what prevents overflow: the callers allow 18 decimal or 15
    // hexadecimal digits, and both stay below 2^60, within a 64-bit size_t.
    if (digits.empty() || digits.size() > maximumDigits)
        return std::nullopt;
    std::size_t value = 0;
    for (const char c : digits) {
        // Letters count only in base 16, so "1A" gives 1 * 16 + 10 = 26 there and nothing in base
        // 10. Signs and inner spaces are refused as well.
        const int digit = isDigit(c)                           ? c - '0'
                          : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                               : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * std::size_t(base) + std::size_t(digit);
    }
    return value;
}

// "HTTP/1.1 200 OK": the code of a version 1 status line.
std::optional<int> statusOf(std::string_view line) {
    constexpr std::string_view prefix = "HTTP/1.";
    // The shortest line accepted is "HTTP/1.1 200", 7 + 5 = 12 characters, so the size test must
    // come first to keep the indexing below in range.
    if (line.size() < prefix.size() + 5 || line.substr(0, prefix.size()) != prefix ||
        !isDigit(line[prefix.size()]) || line[prefix.size() + 1] != ' ')
        return std::nullopt;
    const std::string_view rest = line.substr(prefix.size() + 2);
    // The code must be exactly three digits, followed by a space or the end of the line: "2000"
    // fails here, and "099" fails the lower limit below.
    if (rest.size() > 3 && rest[3] != ' ')
        return std::nullopt;
    const std::optional<std::size_t> code = count(rest.substr(0, 3), 10, 3);
    if (!code || *code < 100)
        return std::nullopt;
    return int(*code);
}

}  // namespace

HttpResponseReader::HttpResponseReader(std::size_t maximumBodyBytes)
    : maximumBodyBytes_(maximumBodyBytes) {}

HttpResponseReader::State HttpResponseReader::fail() {
    state_ = State::failed;
    return state_;
}

HttpResponseReader::State HttpResponseReader::complete() {
    state_ = State::complete;
    return state_;
}

HttpResponseReader::State HttpResponseReader::read(std::string_view bytes) {
    // One call may pass through several stages, as when the headers and the body arrive together.
    // Each stage takes what belongs to it from the front of `bytes` and leaves the rest for the
    // next round. Once the state is complete or failed, the loop no longer runs.
    while (state_ == State::reading && !bytes.empty()) {
        switch (stage_) {
            case Stage::headers: {
                // Never more than one byte over the bound, however much arrives at once.
                const std::size_t before = head_.size();
                head_.append(
                    bytes.substr(0, std::min(bytes.size(), kMaximumHeaderBytes + 1 - before)));
                // The block ends at an empty line: LF LF, or LF CR LF.
                std::size_t end = std::string::npos;
                // The search steps back two bytes because the empty line may be split between
                // calls: with LF CR at the end of one and LF at the start of the next, the match
                // begins at before - 2.
                for (std::size_t i = before >= 2 ? before - 2 : 0; i < head_.size(); ++i) {
                    if (head_[i] != '\n')
                        continue;
                    if (i + 1 < head_.size() && head_[i + 1] == '\n') {
                        end = i + 2;
                        break;
                    }
                    if (i + 2 < head_.size() && head_[i + 1] == '\r' && head_[i + 2] == '\n') {
                        end = i + 3;
                        break;
                    }
                }
                if (end == std::string::npos || end > kMaximumHeaderBytes) {
                    if (head_.size() > kMaximumHeaderBytes)
                        return fail();
                    // Within the bound nothing was cut off above, so `head_` already holds all of
                    // `bytes`.
                    bytes = {};
                    break;
                }
                // `end` counts from the start of the whole block, so only end - before bytes came
                // from this call. With 30 bytes held earlier and an end at 45, 15 are dropped and
                // the body begins right after them.
                bytes.remove_prefix(end - before);
                head_.resize(end);
                if (!readHeaders())
                    return fail();
                break;
            }
            case Stage::sizedBody:
            case Stage::chunkData: {
                // `remaining_` is above zero on entry, because an empty body completes in
                // readHeaders and a zero chunk goes to the trailers. The body cap was checked when
                // the length was read, so none is needed here.
                const std::size_t taken = std::min(remaining_, bytes.size());
                body_.append(bytes.substr(0, taken));
                bytes.remove_prefix(taken);
                remaining_ -= taken;
                if (remaining_ == 0) {
                    if (stage_ == Stage::sizedBody)
                        return complete();
                    stage_ = Stage::chunkEnd;
                }
                break;
            }
            case Stage::chunkSize:
                // No line means that more bytes are needed or that the framing bound was crossed;
                // the check after the switch tells the two apart.
                if (const std::optional<std::string> line = takeLine(bytes);
                    line && !readChunkSize(*line))
                    return fail();
                break;
            case Stage::chunkEnd:
                if (const std::optional<std::string> line = takeLine(bytes)) {
                    // Chunk data must be followed directly by a line end. Anything else means the
                    // data did not match its announced size.
                    if (!line->empty())
                        return fail();
                    stage_ = Stage::chunkSize;
                }
                break;
            case Stage::trailers:
                // Trailer lines are dropped unread; the empty line after them ends the response.
                if (const std::optional<std::string> line = takeLine(bytes); line && line->empty())
                    return complete();
                break;
            case Stage::toEnd:
                // No length is known in this stage, so the cap is tested before each append, and
                // only finish() can complete the response.
                if (body_.size() + bytes.size() > maximumBodyBytes_)
                    return fail();
                body_.append(bytes);
                bytes = {};
                break;
        }
        // The count runs over the whole body, not per line, which also limits tiny chunks: one
        // byte of data sent as "1" CR LF, the byte, CR LF costs 5 framing bytes, so about 13,000
        // of them reach the bound.
        if (framingBytes_ > kMaximumHeaderBytes)
            return fail();
    }
    return state_;
}

HttpResponseReader::State HttpResponseReader::finish() {
    if (state_ != State::reading)
        return state_;
    // Every other stage knows its own end and has not reached it, so a closed connection there
    // means a truncated response.
    return stage_ == Stage::toEnd ? complete() : fail();
}

std::optional<std::string> HttpResponseReader::takeLine(std::string_view& bytes) {
    const std::size_t newline = bytes.find('\n');
    const std::size_t taken = newline == std::string_view::npos ? bytes.size() : newline + 1;
    // Partial lines are counted too, and before they are stored, so `line_` cannot outgrow the
    // bound.
    framingBytes_ += taken;
    if (framingBytes_ > kMaximumHeaderBytes) {
        bytes = {};
        return std::nullopt;
    }
    line_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (newline == std::string_view::npos)
        return std::nullopt;
    std::string line = std::move(line_);
    line_.clear();
    // The last character is the LF just found. The CR before it is optional, so bare LF line ends
    // are accepted.
    line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool HttpResponseReader::readChunkSize(std::string_view line) {
    // Drops any chunk extension: "1a;name=x" leaves "1a", which is 26 bytes. Without a semicolon,
    // find returns npos and the minimum keeps the whole line.
    line = line.substr(0, std::min(line.find(';'), line.size()));
    const std::optional<std::size_t> size = count(trimmed(line), 16, 15);
    if (!size || body_.size() + *size > maximumBodyBytes_)
        return false;
    remaining_ = *size;
    stage_ = *size == 0 ? Stage::trailers : Stage::chunkData;
    return true;
}

bool HttpResponseReader::readHeaders() {
    // `head`, `line` and `value` are views into `head_`, so it must stay untouched until the loop
    // is over.
    std::string_view head = head_;
    std::optional<std::size_t> length;
    bool chunked = false;
    bool first = true;
    while (!head.empty()) {
        const std::size_t newline = head.find('\n');
        std::string_view line = head.substr(0, newline);
        head.remove_prefix(newline == std::string_view::npos ? head.size() : newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            status_ = statusOf(line);
            if (!status_)
                return false;
            first = false;
            continue;
        }
        if (line.empty())
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        const std::string name = lowered(trimmed(line.substr(0, colon)));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            const std::optional<std::size_t> declared = count(value, 10, 18);
            // A repeated Content-Length is tolerated only when the values agree: 10 and 10 pass,
            // 10 and 12 fail, since the end of the body would be in doubt.
            if (!declared || (length && *length != *declared))
                return false;
            length = declared;
        } else if (name == "transfer-encoding") {
            // Only a single coding is understood. A list such as "gzip, chunked" matches neither
            // name and is refused.
            const std::string coding = lowered(value);
            if (coding == "chunked")
                chunked = true;
            else if (coding != "identity")
                return false;
        } else if (name == "content-encoding") {
            const std::string coding = lowered(value);
            if (!coding.empty() && coding != "identity")
                return false;
        }
    }
    head_.clear();
    head_.shrink_to_fit();
    // An interim answer is not expected for a plain request.
    if (*status_ < 200 || (chunked && length))
        return false;
    // HTTP gives these two statuses no body, so the response is complete here whatever framing the
    // headers declare.
    if (*status_ == 204 || *status_ == 304) {
        complete();
    } else if (chunked) {
        stage_ = Stage::chunkSize;
    } else if (length) {
        // An oversized body is refused on its declared length, before any of it is stored.
        if (*length > maximumBodyBytes_)
            return false;
        remaining_ = *length;
        stage_ = Stage::sizedBody;
        // An empty body must complete now: no further byte may come to run the sizedBody stage.
        if (remaining_ == 0)
            complete();
    } else {
        stage_ = Stage::toEnd;
    }
    return true;
}

}  // namespace vantaro
