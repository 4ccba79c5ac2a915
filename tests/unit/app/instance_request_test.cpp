// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/instance_request.h"

#include <gtest/gtest.h>

#include <string>

namespace vantaro {
namespace {

TEST(InstanceRequestTest, ReadsOnlyTheTwoRequestsWithAWellFormedSessionKey) {
    const std::string key = InstanceRequest::sessionKey("3", "", ":1");
    for (const InstanceRequest::Kind kind :
         {InstanceRequest::Kind::activate, InstanceRequest::Kind::toggleTrail}) {
        const InstanceRequest request{kind, key};
        const auto read = InstanceRequest::fromLine(request.line());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kind, kind);
        EXPECT_EQ(read->session, key);
    }
    const std::string longest(InstanceRequest::maximumSessionLength, 'a');
    EXPECT_TRUE(InstanceRequest::fromLine("ToggleTrail " + longest + "\n"));
    for (const std::string& line : {
             std::string(),
             std::string("Activate 3/:1"),          // no newline
             std::string("Activate\n"),             // no session
             std::string("Activate \n"),            // empty session
             std::string("Activate 3/:1 x\n"),      // a space in the session
             std::string("Activate 3/:1\n\n"),      // two lines
             std::string("activate 3/:1\n"),        // case matters
             std::string("Quit 3/:1\n"),            // no such request
             std::string("Activate 3/\xc3\xa9\n"),  // not ASCII
             std::string("Activate 3/:1\r\n"),      // a control character
             std::string("Activate 3\0/:1\n", 14),  // a NUL inside
             "ToggleTrail " + longest + "a\n",      // one character too long
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(InstanceRequest::fromLine(line));
    }
}

// Two sessions of one user differ in their display; whatever the environment holds, the key
// is one well-formed word.
TEST(InstanceRequestTest, SessionKeysTellSessionsApartAndStayWellFormed) {
    EXPECT_NE(InstanceRequest::sessionKey("", "", ":0"), InstanceRequest::sessionKey("", "", ":1"));
    EXPECT_NE(InstanceRequest::sessionKey("", "wayland-0", ""),
              InstanceRequest::sessionKey("", "", "wayland-0"));
    EXPECT_NE(InstanceRequest::sessionKey("a/b", "", ""),
              InstanceRequest::sessionKey("a", "b", ""));
    const std::string hostile = std::string(1000, '\n') + " %/\xff";
    const std::string key = InstanceRequest::sessionKey(hostile, hostile, hostile);
    EXPECT_TRUE(InstanceRequest::isSessionKey(key)) << key;
    EXPECT_TRUE(InstanceRequest::isSessionKey(InstanceRequest::sessionKey("", "", "")));
}

TEST(InstanceRequestTest, RepliesAreReadExactly) {
    EXPECT_EQ(instanceReplyFromLine(instanceReplyLine(InstanceReply::confirmed)),
              InstanceReply::confirmed);
    EXPECT_EQ(instanceReplyFromLine(instanceReplyLine(InstanceReply::otherSession)),
              InstanceReply::otherSession);
    for (const char* line : {"", "ok", "ok\nok\n", "OK\n"})
        EXPECT_EQ(instanceReplyFromLine(line), InstanceReply::noAnswer) << line;
}

}  // namespace
}  // namespace vantaro
