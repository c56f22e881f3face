# kqdfcommands: the black-mark offset commands; core only.
kq_library(kqdfcommands SOURCES blackmarkcommands.cpp blackmarkcommands.h DEPENDS kqcore)
