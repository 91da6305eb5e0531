# Install rules: the versioned shared library, the public headers, a
# pkg-config file and a CMake package giving the target vxakit::vxakit.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS vxakit EXPORT vxakitTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vxakit DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")

set(VXA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vxakit)
install(EXPORT vxakitTargets NAMESPACE vxakit:: DESTINATION ${VXA_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vxakitConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/vxakitConfig.cmake
                              INSTALL_DESTINATION ${VXA_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vxakitConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vxakitConfig.cmake ${PROJECT_BINARY_DIR}/vxakitConfigVersion.cmake
        DESTINATION ${VXA_CMAKE_DIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/vxakit.pc.in ${PROJECT_BINARY_DIR}/vxakit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vxakit.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
