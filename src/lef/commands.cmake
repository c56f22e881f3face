# kqlefcommands: the LED customer display commands; core only.
kq_library(kqlefcommands SOURCES ledcommands.cpp ledcommands.h DEPENDS kqcore)
