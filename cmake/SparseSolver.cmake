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

# Gives a core library the sparse back-end's headers, definitions and libraries.
function(use_sparse_solver target)
  if(SPARSE_SOLVER_KIND STREQUAL "mpi")
    target_compile_definitions(${target} PRIVATE FEA_HAVE_MUMPS FEA_MUMPS_MPI OMPI_SKIP_MPICXX=1)
    target_include_directories(${target} PRIVATE ${MUMPS_INCLUDE_DIR} ${METIS_INCLUDE_DIR})
    target_link_libraries(${target} PRIVATE ${DMUMPS_LIBRARY} ${MUMPS_COMMON_LIBRARY} ${METIS_LIBRARY} MPI::MPI_CXX
                          ${CMAKE_DL_LIBS})
  elseif(SPARSE_SOLVER_KIND STREQUAL "sequential")
    target_compile_definitions(${target} PRIVATE FEA_HAVE_MUMPS)
    # The sequential library's own stand-in MPI header comes first.
    target_include_directories(${target} BEFORE PRIVATE ${MUMPS_SEQ_INCLUDE_DIR})
    target_include_directories(${target} PRIVATE ${MUMPS_INCLUDE_DIR} ${METIS_INCLUDE_DIR})
    target_link_libraries(${target} PRIVATE ${DMUMPS_SEQ_LIBRARY} ${MUMPS_COMMON_SEQ_LIBRARY} ${MUMPS_MPISEQ_LIBRARY}
                          ${METIS_LIBRARY} ${CMAKE_DL_LIBS})
  endif()
endfunction()
