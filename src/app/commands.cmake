# kqappcommands: the auto-disconnect commands of the main window; core only.
kq_library(kqappcommands SOURCES autodisconnect.cpp autodisconnect.h DEPENDS kqcore)
