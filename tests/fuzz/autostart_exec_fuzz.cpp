// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Any program path, quoted for an autostart entry's Exec line, reads back as the same path:
// no quote, backslash, dollar, backquote, percent or space can split it or change it.
#include <QString>
#include <cstdint>

#include "platform/login_item.h"

using vantaro::XdgAutostartLoginItem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString program = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // A path holds no NUL.
    program.remove(QChar(u'\0'));
    program.prepend(u'/');
    const QByteArray exec = XdgAutostartLoginItem::execLine(program).toUtf8();
    if (XdgAutostartLoginItem::programOf(exec) != program)
        __builtin_trap();
    return 0;
}
