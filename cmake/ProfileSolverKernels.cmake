# The profile solver's kernels, one file each in core/solution/profile (the
# core's own glob takes core/solution only), added to both builds of the
# core. They are compiled with the core's own options: each wide kernel's
# functions carry the target attribute of its instruction set in the source,
# so an inline function of a library header that a kernel's file compiles
# stays code that every processor runs, whichever copy the linker keeps.
file(GLOB PROFILE_SOLVER_KERNEL_SOURCES CONFIGURE_DEPENDS core/solution/profile/*.cpp)
target_sources(analysis_core PRIVATE ${PROFILE_SOLVER_KERNEL_SOURCES})
target_sources(analysis_core_double PRIVATE ${PROFILE_SOLVER_KERNEL_SOURCES})
