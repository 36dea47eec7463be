# Windows programs carry a version resource, the program's icon and a
# manifest (long paths, UTF-8, no elevation):
#   sorvanta_windows_resources(target "what the program is")
# The icon is the one make_program_images draws; a cross build gets it from
# a build for the build machine (SORVANTA_HOST_PROGRAM_IMAGES).
function(sorvanta_windows_resources target description)
    set(program_name ${target})
    set(program_description ${description})
    set(program_icon ${SORVANTA_PROGRAM_ICON})
    set(folder ${CMAKE_BINARY_DIR}/windows-resources)
    set(program_manifest ${folder}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in
                   ${program_manifest} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
                   ${folder}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${folder}/${target}.rc)
    set_source_files_properties(${folder}/${target}.rc PROPERTIES
                                OBJECT_DEPENDS "${program_manifest};${program_icon}")
endfunction()
