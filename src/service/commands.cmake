# kqservicecommands: the service panel's command builders; core only.
kq_library(kqservicecommands
    SOURCES basiccommands.cpp basiccommands.h codepagecommands.cpp codepagecommands.h impacttest.cpp
            impacttest.h optioncommands.cpp optioncommands.h
    DEPENDS kqcore)
