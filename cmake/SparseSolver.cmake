# The sparse solver back-end: MUMPS with METIS ordering. Neither ships a CMake
# config file, so both are found by their headers and libraries. With MPI the
# parallel MUMPS library is used (a run without an MPI launcher is one rank);
# without MPI the sequential library; without MUMPS the programs build
# without the sparse back-end and refuse ANALYSIS_SOLVER=sparse.
# The sanitizer and fuzzer builds leave it out: the MPI and Fortran libraries
# are not built with the sanitizers and report their own allocations.
if(ENABLE_SANITIZERS OR BUILD_FUZZERS)
  set(SPARSE_SOLVER_DEFAULT OFF)
else()
  set(SPARSE_SOLVER_DEFAULT ON)
endif()
option(WITH_SPARSE_SOLVER "Build the sparse solver back-end when its libraries are found" ${SPARSE_SOLVER_DEFAULT})
option(SPARSE_SOLVER_MPI "Use the MPI build of the sparse solver when MPI is found" ON)

set(SPARSE_SOLVER_KIND "none")
if(WITH_SPARSE_SOLVER)
  find_path(METIS_INCLUDE_DIR metis.h)
  find_library(METIS_LIBRARY metis)
  find_path(MUMPS_INCLUDE_DIR dmumps_c.h)
  if(SPARSE_SOLVER_MPI)
    find_package(MPI COMPONENTS CXX QUIET)
    find_library(DMUMPS_LIBRARY dmumps)
    find_library(MUMPS_COMMON_LIBRARY mumps_common)
  endif()
  find_path(MUMPS_SEQ_INCLUDE_DIR elapse.h PATH_SUFFIXES mumps_seq)
  find_library(DMUMPS_SEQ_LIBRARY dmumps_seq)
  find_library(MUMPS_COMMON_SEQ_LIBRARY mumps_common_seq)
  find_library(MUMPS_MPISEQ_LIBRARY mpiseq_seq)
  if(METIS_INCLUDE_DIR AND METIS_LIBRARY AND MUMPS_INCLUDE_DIR)
    if(SPARSE_SOLVER_MPI AND MPI_CXX_FOUND AND DMUMPS_LIBRARY AND MUMPS_COMMON_LIBRARY)
      set(SPARSE_SOLVER_KIND "mpi")
    elseif(MUMPS_SEQ_INCLUDE_DIR AND DMUMPS_SEQ_LIBRARY AND MUMPS_COMMON_SEQ_LIBRARY AND MUMPS_MPISEQ_LIBRARY)
      set(SPARSE_SOLVER_KIND "sequential")
    endif()
  endif()
endif()
message(STATUS "Sparse solver back-end: ${SPARSE_SOLVER_KIND}")

# Everything that calls MUMPS, METIS, MPI or the BLAS is one module,
# analysis_sparse.so, built beside the programs: they load it at run time
# only when the sparse solver is chosen or an MPI launcher started them, so
# a default run loads none of these libraries. The core libraries only learn
# that the module exists.
if(NOT SPARSE_SOLVER_KIND STREQUAL "none")
  add_library(analysis_sparse MODULE core/solution/sparse/SparseSolverModule.cpp)
  set_target_properties(analysis_sparse PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                                                   CXX_VISIBILITY_PRESET hidden)
  target_include_directories(analysis_sparse PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(SPARSE_SOLVER_KIND STREQUAL "mpi")
    target_compile_definitions(analysis_sparse PRIVATE FEA_MUMPS_MPI OMPI_SKIP_MPICXX=1)
    target_include_directories(analysis_sparse PRIVATE ${MUMPS_INCLUDE_DIR} ${METIS_INCLUDE_DIR})
    target_link_libraries(analysis_sparse PRIVATE ${DMUMPS_LIBRARY} ${MUMPS_COMMON_LIBRARY} ${METIS_LIBRARY}
                          MPI::MPI_CXX ${CMAKE_DL_LIBS})
  else()
    # The sequential library's own stand-in MPI header comes first.
    target_include_directories(analysis_sparse BEFORE PRIVATE ${MUMPS_SEQ_INCLUDE_DIR})
    target_include_directories(analysis_sparse PRIVATE ${MUMPS_INCLUDE_DIR} ${METIS_INCLUDE_DIR})
    target_link_libraries(analysis_sparse PRIVATE ${DMUMPS_SEQ_LIBRARY} ${MUMPS_COMMON_SEQ_LIBRARY}
                          ${MUMPS_MPISEQ_LIBRARY} ${METIS_LIBRARY} ${CMAKE_DL_LIBS})
  endif()
endif()

# Gives a core library the means to load the module, and tells it whether
# this build has one.
function(use_sparse_solver target)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  if(NOT SPARSE_SOLVER_KIND STREQUAL "none")
    target_compile_definitions(${target} PRIVATE FEA_HAVE_SPARSE_MODULE)
  endif()
endfunction()
