# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The Vantaro developers
#
# Writes the desktop entry from its template, naming the program by its absolute path: KWin
# grants fake input and the screenshot interface only to a program whose desktop entry names
# its executable so. Used at install time, with the install's own prefix, and by
# scripts/check-metadata (`cmake -Dtemplate=… -Dentry=… -Dbindir=… -P desktop_entry.cmake`).
#   template  the .desktop.in file
#   entry     the desktop entry to write
#   bindir    the absolute folder the program is installed in
set(VANTARO_EXEC "${bindir}/vantaro")
# KWin splits Exec as a shell would and the desktop entry format reserves more characters; a
# path of plain characters needs no quoting in either.
if(NOT VANTARO_EXEC MATCHES "^/[A-Za-z0-9/._+-]+$")
  message(FATAL_ERROR
    "The desktop entry cannot name \"${VANTARO_EXEC}\": install under a prefix of letters, "
    "digits and /._+- only")
endif()
configure_file("${template}" "${entry}" @ONLY)
