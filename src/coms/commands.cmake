# kqcomscommands: the status queries and the reading of their replies; core only.
kq_library(kqcomscommands SOURCES statusquery.cpp statusquery.h DEPENDS kqcore QT Qt6::Gui)
