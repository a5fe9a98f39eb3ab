# What `cmake --install <build> --prefix <P>` puts under P, and how other builds find it:
#   lib/      the libraries a program loads (the host libMexLinkWJX, the entry points
#             libKRTIWJX and what they stand on), the DICOM reading worker and cmyklut.dat
#             beside them, where the libraries look for them; the installer's action
#             library libKRTAction
#   bin/      SetKRTPath
#   include/krt/  zoraru.h, zoraru.hpp, mexlink.h
#   lib/cmake/KRT/  the package configuration: find_package(KRT) gives KRT::MexLinkWJX
#             (the host a program links, with the include folder) and KRT::KRTIWJX (the
#             entry-point library a program loads by path)
#   lib/pkgconfig/krt.pc
# Every installed file finds the others relative to itself ($ORIGIN, the package files'
# own folder, ${pcfiledir}), so the tree works from P and after being moved. Nothing of
# the tests, benchmarks or fuzz targets is installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KRT_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/krt)
set(KRT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KRT)
# The DICOM reading worker's target: it lies beside the libraries.
set(KRT_READ_WORKER_TARGET krt_read_worker)

set(_krt_libraries MexLinkWJX KrtMem KRTIWJX CoreWJX MatLinkWJX ThreadingWJX KrtIpp)
# Those that need libraries of ours find them beside themselves, built and installed
# with the same run path, so the installation rewrites none (a run path CMake rewrites
# at installation is built with room to spare, an empty entry that the loader takes for
# the working folder). libKrtMem and libKRTAction need none and carry none.
set_target_properties(MexLinkWJX KRTIWJX CoreWJX MatLinkWJX ThreadingWJX KrtIpp ${KRT_READ_WORKER_TARGET}
                      PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)

install(TARGETS ${_krt_libraries} KRTAction LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS ${KRT_READ_WORKER_TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/cmyklut.dat DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS SetKRTPath RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/platform/mexlink/include/zoraru.h
              ${CMAKE_SOURCE_DIR}/platform/mexlink/include/zoraru.hpp
              ${CMAKE_SOURCE_DIR}/platform/mexlink/include/mexlink.h
        DESTINATION ${KRT_INSTALL_INCLUDEDIR})

configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/KRTConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/KRTConfig.cmake
                              INSTALL_DESTINATION ${KRT_INSTALL_CMAKEDIR}
                              PATH_VARS CMAKE_INSTALL_LIBDIR KRT_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/KRTConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/KRTConfig.cmake ${CMAKE_BINARY_DIR}/package/KRTConfigVersion.cmake
        DESTINATION ${KRT_INSTALL_CMAKEDIR})

# pkg-config: the prefix from the file's own folder.
file(RELATIVE_PATH KRT_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KRT_PC_TO_PREFIX "${KRT_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/krt.pc.in ${CMAKE_BINARY_DIR}/package/krt.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/krt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
