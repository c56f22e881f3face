# kqnvlcommands: picture loading, raster conversion and the NV logo, bit image and cutter test commands
# and exports; core only.
kq_library(kqnvlcommands
    SOURCES bitimagecommands.cpp bitimagecommands.h bmpload.cpp bmpload.h cuttertestpage.cpp cuttertestpage.h
            exportstext.cpp exportstext.h nvlogo.cpp nvlogo.h raster.cpp raster.h scramblehex.cpp scramblehex.h
    DEPENDS kqcore
    QT Qt6::Gui)
