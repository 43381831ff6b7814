// A browser tab starts no other programs: the exports that would run one
// (the video through ffmpeg) are not options of the page, and a start is
// refused as a system without the call would refuse it.
mergeInto(LibraryManager.library, {
  posix_spawnp: function() { return 38; },   // ENOSYS
});
