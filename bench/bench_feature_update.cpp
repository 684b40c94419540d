// The feature tree's update engine, on features whose build costs almost
// nothing (a copy of the input's geometry), so that the times measure the
// marking and the pass loop, not the geometry:
//  1. a chain of n features (each one's hidden input is the previous one's
//     result) and a fan of n features over one root; one change at the root
//     (its input replaced by the system, as a command saving over it would),
//     then every feature is marked and rebuilt by the automatic update; goal
//     for 10,000 features: under 0.5 s, growing no faster than n log n;
//  2. compacting a change list of 10,000 records (replacements with their
//     deletions and additions, and chains of replacements); goal: under
//     10 ms;
//  3. HevKrPartDocument::GetUniqueName with 10,000 objects in the document.
// A table after the runs gives the times against the goals and the growth
// from 1,000 to 10,000 features (the medians when run with repetitions).
// Measured (one core): chain 15.6, 69.4, 360 ms and fan 14.4, 71.5, 399 ms
// for 1,000, 3,000, 10,000 features (growth 23x and 28x) while asking
// whether a change touched the features walked every definition per
// record; since it is one look-up: chain 16.3, 61.8, 254 ms (15.6x), fan
// 17.3, 71.6, 327 ms (18.8x). No per-feature walk is left in the profile
// (the relations are rebuilt three times per update, the rest is hash
// look-ups, list searches and allocation, spread thin); the growth stays
// above ten times. Clearing the marked set zeroed every bucket a whole tree
// had left on each status change (1.6 % of the 10,000 chain); since it costs
// the entries: chain 14.4, 234 ms against 14.5, 252 ms before in the same
// run (a loaded machine), fan unchanged (11.9, 339 against 11.6, 329 ms).
// Keeping the relations between change events when a walk finds them still
// true (one build per update instead of three, each 9-15 ms at 10,000)
// measured slower on the chain (329-352 against 274-277 ms) and was left
// out. What grows is the cost per feature itself (cache misses in the hash
// look-ups, page faults of new memory: 15 % of the 10,000 run, 7 % of the
// 1,000 one). Profiled at 1,000 and 10,000 (samples per run compared
// function by function), the costs growing past ten times were the tables
// keyed by a definition's address asked once or more per feature (its list
// position, its ready answer, the marked set: 33-65 times the samples for
// ten times the features, a cache miss or two per question on the large
// tree). A definition now keeps its list position as a checked slot and
// those answers are kept by position: in one run, three times each, chain
// 287-296 against 244-280 ms at 10,000 (growth 15.1-17.7x against
// 13.9-14.9x), fan 323-350 against 218-267 ms (20.7-23.9x against
// 15.2-16.0x). Left growing: the host's object table rebuilds its whole
// position index after every insertion or removal not at its end (a result
// replaced beside the old one), 51-64 times the samples for ten times the
// features, about 4 % of the 10,000 run; the rest (allocation, the host's
// id look-ups, event records) grows 15-20 times without one cost standing
// out. With the ready candidates kept by position too, medians of three
// repetitions, the same hour, before against after: chain 15.6 / 292.6 ms
// (18.7x) against 17.9 / 305.1 ms (17.1x), fan 17.5 / 378.4 ms (21.6x)
// against 15.7 / 261.9 ms (16.6x) for 1,000 / 10,000 features.
// Profiled again at 1,000 and 10,000 (perf, pinned, samples inside the
// change compared function by function): the host's table position now
// comes from a slot each object keeps, checked against the table and
// renumbered lazily (a change in the middle costs about the root of the
// table, no index rebuilt); the set of ready candidates walked once per pass
// kept every position erased since its last pruning, up to twice the list
// (108 times the samples for ten times the features) and is now pruned on
// each walk; the compaction of the change lists allocated a node per
// reference and a vector per id, and the allocator swept its free lists on
// every large request in proportion to the heap (64 times): flat tables
// kept between lists; the records of a change are found per definition in
// sorted flat lists instead of hashed vectors. Medians of four rounds of
// three repetitions, before and after alternating on one core: chain
// 10.9 / 223.5 ms (20.6x) against 9.4 / 162.5 ms (17.4x), fan 8.5 / 196.5 ms
// (23.3x) against 7.8 / 167 ms (21.5x). What grows now is spread over the
// look-ups of the feature manager's and the host's hash tables (results by
// object, users by object, objects by id) and the pointer chains from a
// reference to its host object: a cache miss each on the large tree, none
// above three percent of the run; the allocator's sweeps are left where a
// change copies its records for the features.
// With the lattice (each feature over the results of the two before it)
// and the time per feature printed: 14.4 / 53.2 / 228 ms for 1,000 / 3,000
// / 10,000 features (15.9x), 14.4 / 17.7 / 22.8 us a feature, as the chain
// (11.1 / 14.7 / 18.4 us) and the fan (9.0 / 12.8 / 18.0 us) grow.
// Profiled at 1,000 and 10,000 (perf, pinned, samples inside the change):
// the relations are made three times an update (for the flush of the tree's
// added objects, for the change, for the host's report of the update's own
// saves), each a walk over every definition's parameter list and result
// growing 35-65 times for ten times the features; the report of the saves
// also asked every definition for its result twice (60 times). The holders
// of a record's old object are now found in the relations' table of
// results, and up to four users of an object are held in place instead of
// in a set of their own (two tree nodes per object of the lattice, made and
// freed with every making of the relations). Four rounds, before and after
// alternating on core 14, us a feature at 1,000 / 10,000: lattice 9.6-10.8 /
// 28.4-31.3 (28-32x) against 8.6-11.7 / 16.3-17.2 (14-19x); chain 7.4-8.9 /
// 14.0-16.8 (19-21x) and fan 6.5-7.2 / 15.9-19.1 (24-30x) unchanged within
// the noise. Skipping the relations for the flush of added objects measured
// slower on the chain (18-20 against 15 us a feature at 10,000: the walk it
// saved came back costlier later in the update) and was left out. What
// limits the chain and the fan is the work per feature outside the tree's
// tables, spread over cache misses in the pointer chains of each feature's
// objects: the rebuild itself (host save, status, parameter-set copy; about
// 30 % of the 10,000 run, 12-16 times), the child's hand-over (its parameter
// list and its stored parameter sets walked, its update alert written on the
// host object; about 25 %, 22-24 times) and the makings of the relations.
// The relations are now kept between change events while nothing they are
// derived from was edited (an edit count bumped by every write of what they
// read; the manager's own rebuilds and hand-overs keep them in step), and
// the compaction numbers whole objects through a flat table over their
// serial numbers. A middle input changed (the result of the feature in the
// middle replaced by the system) rebuilds the half after it; the counters
// give the relations made per change (3 for a change at the root before, 0
// now; 4 for a middle change, 0 now), and a change handled at once reads the
// event's list instead of copying it. Before and after alternating, six
// rounds on core 8, medians, ms at 1,000 / 10,000 features: chain 9.9 /
// 150.5 against 9.8 / 131.0 (growth 15.2x against 13.4x), fan 7.6 / 156.5
// against 6.7 / 114.5 (20.6x against 17.1x), lattice 10.4 / 172.5 against
// 9.7 / 148.0 (16.7x against 15.3x), chain middle 5.6 / 103.5 against 4.5 /
// 67.8 (18.4x against 14.9x), lattice middle 6.6 / 129.5 against 5.3 / 81.3
// (19.6x against 15.3x). The time per updated feature still grows 13-17
// times for ten times the features: the work per feature touches the feature's own objects once (definition, operator,
// parameter list, inputs, items, references, host object, stored parameter
// sets), cold on the large tree; the profile at 10,000 shows it spread over
// the rebuild (host save, status, parameter-set copy; 13-17 times), the
// child's hand-over (21-24 times), the host's id table (29 times, 4 %) and
// page faults of new memory (55-100 times, 5-6 %), none standing out.
// With the samples taken inside the change alone (perf's control fifo, see
// PerfControl), what grew past the rest: the relations' hash tables of users
// and results by object (48 times), the host's live objects by id (62
// times), the marking below, recursive as deep as a chain and visiting a
// hashed set (139 times on the chain, 700 on the lattice), a vector made for
// the parents of a definition at every question. Now the tables hold whole
// objects in an array by serial number, the host's ids are open addressed,
// the marking walks without recursion and notes its visits by list
// position, and the parents are held in place. Four rounds alternating on
// core 14 (a loaded machine: the run before the change measured higher than
// last time), medians, ms at 1,000 / 10,000 features: chain 9.6 / 136.0
// against 8.9 / 116.5 (14.2x against 13.1x), fan 7.1 / 121.0 against 6.5 /
// 104.0 (17.1x against 16.1x), lattice 9.6 / 181.5 against 8.4 / 123.5
// (19.0x against 14.6x), chain middle 4.2 / 73.5 against 3.9 / 59.7 (17.3x
// against 15.4x), lattice middle 5.1 / 121.0 against 4.3 / 71.0 (23.9x
// against 16.6x). What is left is spread: the allocator (a fifth of the
// 10,000 run; its sweep of the small free lists on the first large free after
// an update 33 times), the feature status data searched among each host
// object's user data (36 times), the fan's burst handing the root's new
// result to every feature (each feature's parameter list and stored sets
// walked once, cold), page faults of new memory (49 times, about 1,600 a
// change at 10,000), each a cold miss per feature rather than a table
// outgrowing the caches.
// The allocator's sweeps came from the update's working lists (the
// definitions a change reaches, the pending ones per pass, the records by
// object, the records an update gathers, the watcher's change list): on the
// large tree each outgrew the small blocks, and each fresh one or its
// release swept the freed small blocks. They are now kept between uses;
// samples inside the change, 10,000 against 1,000: the sweep 0.4-0.8 % of
// the run (was 3.3-4.1 %), the allocator as a whole 10-12 times (was
// 12.5-14). Six rounds alternating on core 12, medians, ms at 1,000 /
// 10,000 features, before against after: chain 8.2 / 110.5 against 7.7 /
// 99.7 (13.5x against 12.9x), fan 5.6 / 88.4 against 5.1 / 81.4 (15.8x
// against 15.9x), lattice 7.3 / 107.5 against 6.7 / 98.5 (14.7x both),
// chain middle 3.7 / 52.7 against 3.3 / 48.9, lattice middle 3.9 / 58.4
// against 3.6 / 53.0 (14-15x both): both sizes faster, the growth as it
// was. What grows now: page faults of the memory a change adds (7.6-8.4 %
// of the 10,000 run, 43-53 times), the walks of each feature's parameter
// list and stored sets for the records handed to it (about 8 %, 24-33
// times), the references followed to their objects in the compaction and
// the hand-over, the release of the old results' references: a cold miss
// each on a tree of about 8 KB a feature (80 MB at 10,000, past the shared
// cache; 8 MB at 1,000 within it).
// The change list the watcher publishes at the end of the update held three
// records a rebuilt feature (the host tells a replacement, the deletion of
// the old object and the addition of the new one), each with a reference of
// its own, cold by then: the compaction followed each to its host object and
// the list's release freed them one by one (12 % of the fan's change at
// 10,000, 5 % at 1,000). The deletion and addition coming right after their
// replacement are now taken into it as they come (put back before an own
// change takes records out of the list), and a definition's update cycle is
// answered without its result's key while the tree holds no cycle. Six
// rounds alternating on core 12, medians, ms at 1,000 / 10,000 features,
// before against after: chain 7.30 / 94.5 against 6.92 / 91.2 (12.9x
// against 13.2x), fan 4.72 / 73.8 against 4.86 / 69.6 (15.6x against
// 14.3x), lattice 6.79 / 93.0 against 6.57 / 90.3 (13.7x both), chain middle
// 3.25 / 46.0 against 3.25 / 43.7 (14.2x against 13.4x), lattice middle
// 3.66 / 52.2 against 3.61 / 49.2 (14.3x against 13.6x); page faults a
// change at 10,000 4,729 / 3,813 (chain / fan) against 4,138 / 3,146. What
// grows now, samples inside the change (chain, 10,000 against 1,000): the
// hand-over's walk of each feature's parameter list and stored sets (the
// list's own children asked what they are, one cold object each: about 8 %
// of the 10,000 run against 2 % of the 1,000 one), the allocator's fresh
// memory (page faults 3.4 % against 1.0 %), the end of the undo record
// (5.5 % against 2.9 %).
// The stored parameter sets share the list's items, but the hand-over made
// a follower of its own for every list holding a replaced item: on the
// chain one more reference, item and body per feature, made and kept (146
// allocations a feature inside the change, peak 80.5 MB at 10,000). The
// follower of an item for a record is now made once per feature and taken
// by every list holding the item, and the question whether a feature is
// ready notes its visits by list position instead of in a hashed set per
// question: 129 allocations a feature, peak 76.3 MB. Six rounds alternating
// on core 7 (a machine loaded to 25-35), medians, ms at 1,000 / 10,000
// features, before against after: chain 7.09 / 97.7 against 6.66 / 94.3
// (13.8x against 14.2x), fan 5.17 / 87.9 against 5.00 / 82.9 (17.0x against
// 16.6x), lattice 7.12 / 100.4 against 6.29 / 93.0 (14.1x against 14.8x),
// chain middle 3.52 / 48.7 against 3.30 / 46.7, lattice middle 3.70 / 53.5
// against 3.37 / 51.0: both sizes 3-12 % faster, the growth as it was. The
// profile's shares are the same at 1,000 and at 10,000 function by function
// (rebuild 42 %, hand-over 43 % with the marking below it, the end of the
// record 6-8 %) but for the allocator (7 % against 11 %) and page faults:
// what grows is the cost of every cold access, not one pass. Of the peak at
// 10,000, about 3 KB a feature is the tree and 4.5 KB what the change adds
// and holds to its end (undo actions and the replaced objects 0.8 KB, the
// relations' tables widened to the new serial numbers 0.5 KB, the status
// records made anew per change 0.4 KB, the stored set's copy of the list
// 0.45 KB). Huge pages for the heap (glibc.malloc.hugetlb=1) measured
// mixed (lattice and fan 5-15 % faster at 10,000, the chain slower).
// The chain changed twelve times at the root (the twelfth timed): each
// rebuild stores a parameter set, so that the twelfth hand-over reaches
// twelve sets a feature. With a follower of its own per set (before the
// sharing above) against one shared, three rounds alternating on core 7:
// 17.3-32.3 / 341-349 ms against 9.1-9.5 / 223-234 ms at 1,000 / 10,000.
// The twelfth change still costs 2.5 times the first at 10,000 (1.1 times
// at 1,000): the walk of every stored set's list, cold, per feature.
// Samples inside the twelfth change at 10,000: the walk of the stored lists
// (each list, its child index and every child asked what it is, cold, to
// reach the one input: 19 % of the change), the copies of every hidden
// input's highlight lists (8 %, and the allocator under them). The sets now
// keep one flat note of their lists' inputs, made when a set is stored, and
// the hand-over goes through it with the inputs ahead asked for a level
// deeper the nearer they are; a highlight list is copied only when it names
// the replaced object; the update's loops over a list of definitions (the
// hand-over's, a pass's) ask for the definitions a few places ahead the
// same way. Five rounds alternating on core 11 (a loaded machine), medians
// (min-max), ms, before against after: twelfth change at 10,000 222.5
// (207-242) against 156.8 (153-167), over the first change 2.52x against
// 1.88x; chain 6.96 / 88.5 against 6.89 / 83.2 (12.7x against 12.1x), fan
// 4.79 / 73.3 against 4.79 / 71.4 (15.3x against 14.9x), lattice 6.10 /
// 84.5 against 6.06 / 85.1 (13.9x against 14.0x) for 1,000 / 10,000
// features. Asking ahead in the rebuild of a chain's single feature a pass
// (the list's next ones), working lists kept between the stored inputs and
// the built results held flat instead of hashed each measured within the
// noise and were left out. What is left of the twelfth change is the item
// list and highlight list rebuilt per stored input (new vectors, the parent
// list told) and the search of the sets by number; of the first change,
// cold misses spread over the rebuild as before.
// Profiled inside the fan's change at 1,000 and 10,000 (samples per function
// compared): past twenty times for ten times the features grow the host
// object's serial number read at the start of a rebuild (50 times), the
// release of the references the watcher's change list held (KeepStorage's
// clearing, 70-140 times, 3.5 % of the 10,000 run), the creation mode read
// from each parameter list while marking below (28 times), the hand-over's
// walk of the lists and the per-definition table of built results (30
// times); each a cold line per feature, no table outgrowing the caches and
// no walk longer than the tree. The marking walk's lists and those of a
// definition's relations refresh are now kept between uses (a few
// allocations fewer a feature); asking ahead two levels deeper (the result's
// reference and its host object) and asking ahead in the marking walk's
// children both measured within the noise (a machine loaded to 17-20 on 15
// cores, 6 rounds alternating on core 11: chain 85.1 / 86.4 / 85.2 ms, fan
// 71.5 / 72.2 / 69.8 ms at 10,000 before / lists kept / both) and the
// asking ahead was left out.
// The creation mode is now read once per feature while an update's marking
// and passes run (kept beside the status, dropped by every mode set and
// every stored set put back into a list), the built results of a
// definition lie in one array in serial order instead of a hash table, the
// watcher lets go of its change list with the references a few records
// ahead asked for, the rebuild loop asks ahead for each result's reference,
// body and host object, and the relations' tables hold whole objects in
// pages of serial numbers through a directory (a tree changed many times
// had its results' keys pushed into the hashed part, 5 % of the twelfth
// change at 10,000). Four rounds alternating on core 13 (a machine loaded
// to 21-26 on 15 cores), medians, ms at 1,000 / 10,000, before against
// after: chain 7.28 / 95.8 against 6.59 / 93.9, fan 5.35 / 94.8 against
// 5.11 / 84.0, lattice 6.77 / 98.0 against 6.49 / 94.8, twelfth change
// 14.1 / 186.9 against 11.9 / 176.8. The growth stays at 14-16 times: what
// is left is spread over the cold objects of each feature (its list's
// children and inputs walked by the hand-over, the host object, the
// allocator's sweeps of freed blocks), none above a few percent.
// The users of an object many features take (a fan's root result) lay in an
// ordered set, a node made and freed per user handed a record; they are now
// one sorted array whose leaving users are marked and closed up in bulk.
// The relations' key tables made a page of several kilobytes for every 64
// new serial numbers and freed it with its last key, and each such request
// had the allocator sweep every small block freed since its last sweep (3.4
// % of the twelfth change at 10,000); emptied pages are now kept for the
// next serial numbers. The hand-over's copies of an input's item and
// highlight lists, one per stored set, come from kept lists. The asking
// ahead of the manager's rebuild and hand-over loops had never run (nor the
// compaction's, first written this round): the compiler counts its prefetch
// built-in as free of effects and its dead-code pass dropped every one of
// them inside those loops (none of them was in the program; the loops
// stalled on the next definition's status and result reference, the
// samples of the loop itself). They now go through an
// instruction it keeps (HevKrAskAhead), the definitions' own first lines and
// the host object's line holding its serial number asked for too. Four
// rounds alternating on core 13 (a machine loaded to 18-22 on 15 cores,
// another program sharing the core at times: CPU time, not wall time),
// medians, ms at 1,000 / 10,000, before against after: chain 6.29 / 88.2
// against 5.88 / 86.6 (14.0x against 14.7x), fan 4.65 / 78.2 against 4.68 /
// 70.3 (16.8x against 15.0x), lattice 5.92 / 86.3 against 5.81 / 77.9
// (14.6x against 13.4x), twelfth change 8.72 / 163.5 against 8.95 / 153.5
// (18.8x against 17.2x), chain middle 3.22 / 43.5 against 3.17 / 41.4,
// lattice middle 3.10 / 47.7 against 3.17 / 44.3. The chain gains least: a
// pass rebuilds one feature and hands over to one, so there is nothing a
// few places ahead in the lists to ask for; asking, at each rebuild, for the
// users of its result (the chain's next feature: first lines before the
// rebuild, operator, result and stored inputs after it) measured no gain
// (four rounds, chain 86.7 against 89.3 ms at 10,000, fan and lattice within
// the noise) and was left out. What is left, samples inside
// the change, 10,000 against 1,000: the chain's first reads of each feature
// (its definition, result, host object), the twelfth change's walk of every
// stored set's input (each set's input, item list, highlight list and list
// notified, cold, twelve a feature), the watcher's release of the change
// list's references (3-4 % against 1 %), page faults of new memory.
// A chain or a lattice rebuilds one feature a pass, so the asking ahead
// over the pass's own list had nothing to ask for: a pass of one now asks
// along the tree's list from the feature's position (a tree built in order
// rebuilds its next features next), five places deep: the definition's
// lines, then its operator, result reference and stored inputs, then the
// operator's list, the result's body and the first stored input, then the
// host object and the stored input's items, highlight list and list, then
// the list's first children (what the hand-over asks each is) and the first
// item. The watcher's release of the change list asks for the geometry
// holder of the references two records ahead (the count it lowers was the
// one cold line of each release). Six rounds alternating on core 11 (a
// machine loaded to 24-36 on 15 cores), medians (min-max), ms, before
// against after: chain 5.79 (5.66-6.65) / 86.6 (83.6-89.1) against 5.86
// (5.69-6.14) / 81.5 (78.1-84.9) at 1,000 / 10,000 (14.9x against 13.9x),
// fan 4.59 / 71.0 (65.0-76.5) against 4.63 / 67.9 (60.8-73.9) (15.5x
// against 14.7x), lattice 5.95 / 82.1 against 6.07 / 81.5 (13.8x against
// 13.4x), twelfth change at 10,000 160.5 (150-184) against 151 (148-169);
// the middle changes unchanged (46 ms both). Asking ahead for the next
// ones' input keys in the relations too measured within the noise and was
// left out. What is left: inside the asking ahead itself, the samples fall
// on the prefetches of the farthest definitions (the instruction after
// each), cold lines the asking only moves earlier; in the twelfth change at
// 10,000 the allocator's sweeps of freed small blocks (its consolidation and
// unlinking, about 10 % of the change against 2 % at 1,000), about half of
// them started by the host's undo record growing its list of actions at a
// replaced object after the many small frees of a rebuild, the rest by the
// message texts and parameter-set copies of each rebuild.
// The watcher's release of the change list asked for the geometry holders
// two records ahead, of the old objects' references only: the references
// that die there are the new objects' too, and two records are a few tens
// of nanoseconds, short of a miss to memory. Samples inside the chain's
// change at 10,000, the release: 189 against 50 (of about 4,000) with the
// references 24 records ahead, their bodies 16 and the holders 8, of both.
// The walks over a change's records (whether it touches the tree, the
// records by object) ask ahead the same way for the old objects' host
// objects (29 against 15 and 47 against 19 samples). The host's undo
// action is 64 bytes instead of 152 (layer and table settings held apart),
// eight a block of the record instead of three. Five rounds alternating on
// core 14 (a machine loaded to 17-30 on 15 cores), medians (min-max), ms,
// before against after: chain 5.30 / 74.1 (72.1-79.0) against 5.33 / 72.6
// (71.1-74.1) at 1,000 / 10,000 (14.0x against 13.6x), fan 4.18 / 60.2
// against 4.24 / 60.0 (14.4x against 14.2x), lattice 5.43 / 73.0 against
// 5.47 / 71.7 (13.4x against 13.1x), twelfth change 6.50 / 133 against
// 6.50 / 134, chain middle 2.79 / 36.4 against 2.85 / 35.7, lattice middle
// 2.85 / 39.1 against 2.89 / 38.8. Tried and left out: asking ahead in the
// marking walk (its own stalls ate what it saved: 317 against 300 samples),
// a larger heap top pad (the allocator's sweeps of the twelfth change fell
// from 87 to 8 a change, the time did not move: the sweeps' cost is that of
// the freed blocks, each cold, whenever they are swept).
// What grows from 1,000 to 10,000 features is not the work but the misses.
// Counted under a cache simulator with this machine's shared cache (32 MB),
// the chain's change at the root runs the same 69,500 instructions a
// feature at both sizes and reads the first-level cache as often (337 and
// 345 misses a feature), while its misses of the shared cache go from none
// to 54 reads a feature and from 18 to 65 writes: a tree of 1,000 features
// (8 MB) is still in the shared cache from its making, one of 10,000 (80
// MB) is not, and every walk over the tree (the marking, the rebuilds with
// their hand-overs, the watcher's compaction and release of the change list
// at the end, 16 of the 119 misses a feature) meets each feature cold. With
// the caches emptied after the tree is made (the Emptied rows) the time per
// feature is the same at both sizes: chain 8.30 / 8.51 us, fan 7.33 / 7.29,
// lattice 9.04 / 8.74 at 1,000 / 10,000 (five runs, a machine loaded to 21
// on 15 cores). No pass walks the tree per feature and nothing sorts: the
// table sizes are fixed by the tree (the relations' pages by serial number,
// the host's ids open addressed) and the allocations a feature are the same
// at both sizes (117.8 and 118.6 a feature inside the change at 1,000 and
// 10,000, counted through operator new). What is left to make the plain rows meet 12 times is fewer lines
// read a feature in each walk, or fewer walks. The fields each walk reads of
// a definition (status, kept mode, list position, serial numbers, operator,
// result, removal note) and of a host object (serial number, document,
// table slot, state, id) now lie in their first lines (read misses of the
// chain's change at 10,000 under the simulator 1,623,254 against 1,584,765),
// and the marking walk asks for the definitions after the one it marks
// along the list, as the rebuild loop does (twelve runs alternating, 10,000
// features, CPU ms: chain 86.5 against 84.5, fan 76.9 against 72.6, lattice
// 92.5 against 84.8). Six rounds alternating against the start on core 14
// (a machine loaded to 20-23 on 15 cores), CPU ms, medians (min-max),
// before against after: chain 6.92 / 87.8 (78.3-96.5) against 6.87 / 84.2
// (78.6-94.3) at 1,000 / 10,000 (12.7x against 12.3x), fan 5.51 / 79.9
// against 5.96 / 76.2 (14.5x against 12.8x), lattice 7.37 / 94.4 against
// 7.02 / 88.9 (12.8x against 12.7x), chain middle 3.54 / 54.5 against 3.27 /
// 43.1, lattice middle 3.58 / 53.0 against 3.33 / 45.0, twelfth change 11.0
// / 179 against 11.2 / 171. Eight rounds more (loaded to 17-21), medians at
// 10,000: chain 81.5 against 78.1, fan 71.8 against 65.8, lattice 83.3
// against 79.5, chain middle 43.6 against 39.1, lattice middle 47.2 against
// 42.9, twelfth change 152.8 against 144.6; at 1,000 within the noise both
// ways (chain 5.75 against 6.25, fan 5.00 against 4.70, lattice 5.96 against
// 5.86, ranges overlapping); growth 14.2 / 14.4 / 14.0 against 12.5 / 14.0 /
// 13.6 times. The goal of 12 times is not met on the plain rows: the shared
// cache is shared with the machine's other work, so that the 1,000 rows
// themselves run partly cold at times. Tried and left out (within the
// noise): asking ahead among the users of an object whose status changed
// (the fan's root: 79.8 against 80.0 ms at 10,000) and in the release of
// the update's own
// records (86.7 / 75.6 / 87.9 against 86.0 / 74.4 / 89.6 ms). Allocating
// the change's new objects from fresh memory instead of the allocator's
// freed blocks measured a third slower at both sizes (page faults); a
// larger thread cache of the allocator no better (one run).
// Samples inside the chain's change at 10,000 against 1,000, per feature:
// besides the allocator, what grew most were reads the asking ahead did not
// reach: the hand-over's walk of the operator's own input (its items and
// highlight entries, 0.07 against 0.30 us a feature), the notes of the
// results built (a rebuild adds one), the stored sets' numbers (a rebuild
// looks its result up among them) and the host object's feature-status
// record (read and replaced when the feature is marked and rebuilt, four
// lines); and the asking itself read the list of a list's children cold.
// The asking now runs eight definitions ahead, one level a step, each level
// read from lines asked for a step before: those fields, the list of
// children a step before the children, the inputs among them a step after.
// Eight rounds of the chain's change at 10,000 under perf, samples per
// function, before against after: the hand-over's input walk 0.30 against
// 0.07 us a feature, the built results' notes 0.14 against 0.02, the
// stored sets' search 0.10 against 0.01, the status record's copy and the
// upstream state 0.17 against 0.04, the asking itself 0.31 against 0.45.
// Asking one step later for the highlight entries themselves (the inputs
// among the children told once more) cost at 1,000 about what it saved at
// 10,000 and was left out. Five rounds of the whole bench alternating on
// core 7 (a machine loaded to 16-25 on 15 cores by other builds and tests),
// CPU ms, medians (min-max), before against after: chain 6.22 (6.04-6.71) /
// 78.3 (77.7-85.1) against 6.17 (6.02-6.55) / 74.2 (73.5-79.5) at 1,000 /
// 10,000 (12.6x against 12.0x), fan 4.73 / 71.3 (68.5-75.3) against 4.89 /
// 67.6 (64.1-69.8) (15.1x against 13.8x), lattice 6.04 / 80.3 (79.7-86.8)
// against 6.28 / 76.6 (73.4-80.8) (13.3x against 12.2x); emptied chain,
// fan, lattice at 10,000 79.0 / 69.0 / 83.1 against 75.9 / 66.7 / 78.7,
// chain middle 41.5 against 41.9, lattice middle 45.0 against 40.9, twelfth
// change 164 (149-171) against 145 (140-168). Six rounds more of the plain
// rows: chain 5.93 / 80.4 against 6.08 / 77.8, fan 4.78 / 69.7 against 4.63
// / 65.9, lattice 5.88 / 82.0 against 5.88 / 78.2. The 10,000 rows 3-6 %
// faster, the 1,000 rows within their noise (-3 to +4 %); the goal of 12
// times is met by the chain only, at its edge.
// Whether the memory a change adds is what grows. Under the cache simulator
// (the shared cache as this machine's, 32 MB) the chain's change at the root
// misses it 53 times a feature reading and 64 writing at 10,000, 0.02 and
// 18 at 1,000; counted per allocation, a rebuilt feature makes 118 blocks
// (6.9 KB), 46 of them (3.7 KB) living past the change: the stored set's
// copy of the list (7 blocks, 0.5 KB), the new result object and its curve
// (0.45 KB), three status records (0.65 KB), two attribute changes of the
// undo record (0.45 KB), the watcher's records with their references (0.4
// KB). Measured with parts of it left out (throwaway builds, not kept): the
// update alert never raised (its status record, attribute change and
// watcher records) leaves the write misses where they were (1,925,929
// against 1,928,276 for three changes: what follows touches the same
// objects) and the time within the noise; no copy of the list stored at
// all (and so none handed over later) takes 13 read and 12 write misses a
// feature and 12 % of the instructions away, and both sizes run 9-14 %
// faster, the growth as it was (four rounds alternating on core 12, a
// machine loaded to 34 on 15 cores, medians: fan 4.99 / 69.3 against 4.49 /
// 62.2 ms, 13.9x both; lattice 6.35 / 83.2 against 5.47 / 75.6, 13.1x
// against 13.8x; chain at 10,000 84.4 against 77.0). The allocator's own
// settings moved nothing the right way: a thread cache of 8,000 blocks a
// size made the 10,000 rows 10-15 % slower, none slower at both sizes,
// fast bins up to 160 bytes or none and a heap never trimmed with a 256 MB
// top pad within the noise, the heap in huge pages the chain at 10,000
// 20-30 % slower. In these changes the update's undo record is not opened
// inside another (it records into the step being closed), so joining a
// long inner record to its outer one without moving its actions changed
// nothing here. What the figures say: the change does the same work per
// feature at both sizes and every access of it costs about 30 % more on
// the large tree (cold lines and pages spread over a heap of some 120 MB
// against 12 MB), so that work taken out is taken out of both sizes in
// proportion; what would lower the growth is fewer lines and pages a
// feature touches (a feature's objects lying together), not fewer
// allocations. The allocator's consolidation of freed small blocks, cold
// on the large tree, is started in the fan by the root result's user array
// growing to every feature, the undo record's block map and the object
// table's vector growing (3.4 % of the fan's change at 10,000, 1.6 % at
// 1,000).
// Run with all its sizes in one process, the fan's and the lattice's 1,000
// rows come after the chain's 10,000 one and build their trees in the
// heap it left (some 120 MB of freed blocks): their features lie spread
// over it and the rows run slower than in a process of their own, so that
// the growth the table prints is lower than the growth of the sizes run
// apart. Eight rounds on core 14, each size in a process of its own,
// alternating (a machine loaded to about 21 on 15 cores), CPU ms, medians:
// chain 7.02 / 85.0 (12.1x), fan 4.73 / 73.4 (15.5x), lattice 6.02 / 87.3
// (14.5x), chain middle 3.12 / 44.8 (14.3x), lattice middle 3.15 / 48.3
// (15.4x) at 1,000 / 10,000 features; the same binary with the sizes in
// one process, six rounds: fan 6.70 / 83.1 (12.7x), lattice 8.91 / 98.3
// (11.0x). With the caches emptied before the change (the Emptied rows,
// four rounds) the growth is 10.4x / 10.2x / 10.3x: nothing in the update
// grows faster than the tree. Under the cache simulator (a 32 MB shared
// cache) the chain's change runs 70.3 and 70.8 thousand instructions a
// feature at 1,000 and 10,000 and misses the shared cache 0.02 / 17.9
// times a feature (reads / writes) against 53.1 / 64.3; of the writes at
// 10,000, 28 a feature are the allocator's own, handing out blocks that
// lie cold (the change adds some 4.5 KB a feature it keeps to its end).
// Numbering the features in update order and resolving each reference
// once per update would take out look-ups whose misses the rebuild and
// the hand-over meet again on the same objects (the definition, its
// operator, parameter list, result and host object): the manager's own
// walks (the marking 6 %, the relations' refresh 6 %, the collection of the
// ready ones 1 % of the chain's samples inside the change) take the same
// share at both sizes.
// Where the time per feature stops growing. The rows at 2,000, 5,000,
// 20,000 and 40,000 features besides (a throwaway build; each size in a
// process of its own, six rounds on core 11, a machine loaded to 20-31 on 15
// cores), medians, us a feature at 1k / 2k / 3k / 5k / 10k / 20k / 40k:
// chain 6.63 / 7.20 / 7.85 / 7.88 / 8.05 / 8.12 / 8.34, fan 5.12 / 5.15 /
// 5.68 / 6.36 / 6.89 / 6.97 / 7.22, lattice 6.95 / 7.43 / 7.38 / 8.20 /
// 8.05 / 8.12 / 8.38; the caches emptied first, at 1k / 3k / 10k / 40k:
// chain 7.82 / 7.92 / 7.96 / 8.12, fan 6.36 / 6.55 / 6.89 / 7.19, lattice
// 7.81 / 7.88 / 8.43 / 8.35. From 10,000 to 40,000 features the time a
// feature grows 4-5 % (four times the features cost 4.1-4.2 times), and a
// cold tree costs within 4-13 % a feature from 1,000 to 40,000: only trees
// small enough to stay in the shared cache from their making (the chain's
// and the lattice's of 1,000-2,000 features, the fan's up to 3,000-5,000)
// run faster a feature. Under the cache simulator (32 MB
// shared cache) the instructions a feature are the same at every size
// (chain 70.3 / 70.5 / 70.8 / 71.1 thousand at 1k / 3k / 10k / 40k, fan
// 57.5 / 58.2 / 58.7 at 1k / 10k / 40k, lattice 71.8 / 72.1 / 72.6) and the
// shared-cache misses a feature (reads + writes) climb with the tree's share
// outside the cache: chain 0.5 + 17.9, 0.2 + 18.5, 53.3 + 64.3, 96.7 + 72.4;
// fan 0.5 + 14.9, 45.4 + 53.4, 114.5 + 63.3; lattice 0.5 + 15.8, 50.8 +
// 58.8, 97.0 + 66.3. Tried and left out, before against after at 10,000:
// handing the records over from the last touched definition to the first,
// so that the fan's next pass starts on the ones handled last, still in the
// cache (fan 72-81 against 75-85 ms, three rounds: slower). Under the
// simulator it takes the fan's shared-cache reads from 45.4 to 37.5 a
// feature, but the new root result's sorted array of users is then filled
// from its front, each insertion moving all the users after it (113
// million instructions more at 10,000, growing with the square of the
// fan). With the array taking a descending run in place (the values just
// below a new first user held as gone entries, to be taken back) the
// instructions are those of the plain order again (1,746 against 1,745
// million for three changes at 10,000) and the shared-cache reads 37.3
// against 45.4 a feature, and still the time does not move (ten rounds
// alternating, medians, ms at 1,000 / 10,000: fan 5.24 / 70.2 before
// against 5.25 / 72.2): the reads it saves seem to be ones the asking
// ahead already hides. Room for four stored sets and four notes of results
// built from the first, two reallocations fewer a feature (eight rounds,
// medians: chain 84.4 against 83.7, fan 74.2 against 72.5, lattice 86.0
// against 88.2 ms): within the noise.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"
#include "testing/OrvaneTestFeatures.h"

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrTopObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using FeatureTreeTest::BuildLog;
using FeatureTreeTest::CopyOperator;
using FeatureTreeTest::TestCreator;

HevKrFeatureManager& Manager() { return HevKrFeatureManager::Instance(); }

HevKrRefPtr<HevKrFeatureInfo> Ref(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }

CRhinoObject* AddSegment(CRhinoDoc* doc, double x) {
    return doc->AddCurveObject(ON_LineCurve(ON_3dPoint(x, 0, 0), ON_3dPoint(x, 1, 0)));
}

void CloseTree() {
    HevKrEventSender sender;
    HevKrCloseDocumentEvent close(0);
    Manager().OnCloseDocument(close, sender, 0);
}

// A fresh document with the watcher running, the manager empty and updating
// automatically with "UpdateAll" on (every pass until nothing is left).
CRhinoDoc* FreshDocument() {
    CRhinoDoc* doc = zh::App::NewDocument();
    HevKrDocumentEventWatcher::Instance().Start();
    Manager().SubscribeToWatcher();
    CloseTree();
    Manager().SetFeatureCreator(HevKrMakeRef<TestCreator>());
    BuildLog().clear();
    Manager().SetAutomaticUpdate(true);
    Manager().SetDynamicUpdate(true);
    Manager().SetUpdateLevel(0);
    if (HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAll"))) {
        option->SetBool(true);
    }
    return doc;
}

void EndDocument() {
    CloseTree();
    Manager().SetFeatureCreator(nullptr);
    Manager().SetAutomaticUpdate(false);
    HevKrDocumentEventWatcher::Instance().Stop();
}

// A parametric feature over `input` whose result is `result`, added as a
// command ends with a new feature.
HevKrRefPtr<HevKrFeatureDefinition> MakeFeature(const CRhinoObject* input, const CRhinoObject* result,
                                                bool hideInput) {
    auto op = HevKrMakeRef<CopyOperator>();
    op->input->SetSingleFeatureInfo(Ref(input).Get());
    if (hideInput) {
        op->input->SetHighlighted(true);
        Ref(input)->SetVisible(false);
    }
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(op, Ref(result), HevKrWString(), HevKrWString(u"Copy"));
    Manager().AddFeature(definition.Get());
    definition->SetCreationSerial(definition->GetResult().Get());
    FeatureTreeTest::FinishAsCommand(*definition);
    return definition;
}

// A parametric feature over two inputs (the copy takes the first's shape;
// the second is an input all the same: a change to it marks the feature).
HevKrRefPtr<HevKrFeatureDefinition> MakeFeature2(const CRhinoObject* first, const CRhinoObject* second,
                                                 const CRhinoObject* result) {
    auto op = HevKrMakeRef<CopyOperator>();
    op->input->SetSingleFeatureInfo(Ref(first).Get());
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(Ref(second).Get());
    op->input->AddBRepAccess(item.Get());
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(op, Ref(result), HevKrWString(), HevKrWString(u"Copy"));
    Manager().AddFeature(definition.Get());
    definition->SetCreationSerial(definition->GetResult().Get());
    FeatureTreeTest::FinishAsCommand(*definition);
    return definition;
}

enum class Shape { chain, fan, lattice };

// The root's input object; the tree is a chain (each feature over the
// previous one's result, hidden), a fan (every feature over the root's) or
// a lattice (each feature over the results of the two before it).
const CRhinoObject* BuildTree(CRhinoDoc* doc, int count, Shape shape) {
    CRhinoObject* x = AddSegment(doc, 0);
    HevKrRefPtr<HevKrFeatureDefinition> root = MakeFeature(x, AddSegment(doc, 1), false);
    const CRhinoObject* rootResult = root->GetResult()->GetObject();
    const CRhinoObject* previous = rootResult;
    const CRhinoObject* beforePrevious = nullptr;
    for (int i = 1; i < count; ++i) {
        CRhinoObject* result = AddSegment(doc, 1 + i);
        if (shape == Shape::lattice && beforePrevious != nullptr) {
            MakeFeature2(previous, beforePrevious, result);
        } else {
            MakeFeature(shape == Shape::fan ? rootResult : previous, result, shape == Shape::chain);
        }
        beforePrevious = previous;
        previous = result;
    }
    return x;
}

// The system replaces the root's input; the automatic update marks and
// rebuilds the tree. Answers false when something was left unbuilt.
// The root's new input object is given in `replaced` when asked for.
bool ChangeRoot(CRhinoDoc* doc, const CRhinoObject* x, const CRhinoObject** replaced = nullptr) {
    CRhinoObject* y = AddSegment(doc, -1);
    HevKrRefPtr<HevKrTopObject> body = Ref(y)->GetTopObject();
    HevKrRefPtr<HevKrFeatureInfo> cell = Ref(x);
    if (!body || !HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move"))) {
        return false;
    }
    if (replaced != nullptr) {
        *replaced = cell ? cell->GetObject() : nullptr;
    }
    return !Manager().HasPendingFeatures(-1);
}

// The system replaces the result of the feature in the middle of the list
// (as a command saving its result over its input would); everything below
// it is marked and rebuilt.
bool ChangeMiddle(CRhinoDoc* doc) {
    const auto& definitions = Manager().GetDefinitions();
    const HevKrFeatureDefinition* middle = definitions[definitions.size() / 2].Get();
    CRhinoObject* y = AddSegment(doc, -2);
    HevKrRefPtr<HevKrTopObject> body = Ref(y)->GetTopObject();
    HevKrRefPtr<HevKrFeatureInfo> cell = Ref(middle->GetResult()->GetObject());
    if (!body || !HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move"))) {
        return false;
    }
    return !Manager().HasPendingFeatures(-1);
}

// The time of one change with its update; the counters give the passes, the
// features rebuilt and the relations made for it.
// Under `perf record --control=fifo:CTL,ACK` with ORVANE_PERF_CONTROL=CTL
// and ORVANE_PERF_ACK=ACK the samples are taken inside the change alone
// (each command waits for perf's acknowledgement, so that no sample of the
// set-up or the clearing up slips in).
void PerfControl(const char* command) {
    static std::FILE* control = [] {
        const char* path = std::getenv("ORVANE_PERF_CONTROL");
        return path != nullptr ? std::fopen(path, "w") : nullptr;
    }();
    static std::FILE* ack = [] {
        const char* path = std::getenv("ORVANE_PERF_ACK");
        return path != nullptr && control != nullptr ? std::fopen(path, "r") : nullptr;
    }();
    if (control != nullptr) {
        std::fputs(command, control);
        std::fflush(control);
        char answer[16];
        if (ack != nullptr && std::fgets(answer, sizeof answer, ack) == nullptr) {
            std::clearerr(ack);
        }
    }
}

// Reads through a buffer eight times the largest cache level of the
// machines the bench runs on (32 MB), so that none of the tree's lines is
// left in any cache. Read, not written: dirty lines left in the caches would
// be written back during the change, a cost of the sweep's size that a
// small tree's change would carry as if it were its own.
void EmptyCaches() {
    static const std::vector<std::uint64_t> sweep((std::size_t(256) << 20) / sizeof(std::uint64_t), 1);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < sweep.size(); i += 8) {
        sum += sweep[i];
    }
    benchmark::DoNotOptimize(sum);
}

// With `emptied`, the caches are emptied after the tree is made: the change
// finds the tree as a designer's change finds it after other work, cold at
// every size, where the plain runs find a tree of 1,000 features (about 8
// MB) still in the shared cache from its making and one of 10,000 (80 MB)
// mostly outside it.
void RunTreeUpdate(benchmark::State& state, Shape shape, bool middle = false, bool emptied = false) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CRhinoDoc* doc = FreshDocument();
        const CRhinoObject* x = BuildTree(doc, count, shape);
        // A tree the manager has been asked about since it was made, as any
        // tree is by the time a user changes its inputs: the relations made
        // for the question are there when the change comes.
        Manager().FindFeature(Ref(x).Get());
        BuildLog().clear();
        const std::uint64_t builds = Manager().GetRelationBuildCount();
        if (emptied) {
            EmptyCaches();
        }
        state.ResumeTiming();
        PerfControl("enable\n");
        const bool done = middle ? ChangeMiddle(doc) : ChangeRoot(doc, x);
        PerfControl("disable\n");
        state.PauseTiming();
        const int passes = Manager().GetLastPassCount();
        const double rebuilt = static_cast<double>(BuildLog().size());
        const double made = static_cast<double>(Manager().GetRelationBuildCount() - builds);
        EndDocument();
        state.ResumeTiming();
        if (!done) {
            state.SkipWithError("features left unbuilt");
            break;
        }
        state.counters["passes"] = passes;
        state.counters["rebuilt"] = rebuilt;
        state.counters["relations"] = made;
    }
}

// The same chain changed at the root again and again, as a designer moves
// an input several times: the time of the twelfth change. Every rebuild
// stores a parameter set, so that each feature holds one set more per
// change and the hand-over reaches all of them.
void BM_ChainRepeatedUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    constexpr int kEarlier = 11;
    for (auto _ : state) {
        state.PauseTiming();
        CRhinoDoc* doc = FreshDocument();
        const CRhinoObject* x = BuildTree(doc, count, Shape::chain);
        Manager().FindFeature(Ref(x).Get());
        bool done = true;
        for (int k = 0; k < kEarlier && done; ++k) {
            done = ChangeRoot(doc, x, &x) && x != nullptr;
        }
        BuildLog().clear();
        state.ResumeTiming();
        PerfControl("enable\n");
        done = done && ChangeRoot(doc, x);
        PerfControl("disable\n");
        state.PauseTiming();
        const double rebuilt = static_cast<double>(BuildLog().size());
        EndDocument();
        state.ResumeTiming();
        if (!done) {
            state.SkipWithError("features left unbuilt");
            break;
        }
        state.counters["rebuilt"] = rebuilt;
    }
}
BENCHMARK(BM_ChainRepeatedUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChainUpdate(benchmark::State& state) { RunTreeUpdate(state, Shape::chain); }
BENCHMARK(BM_ChainUpdate)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FanUpdate(benchmark::State& state) { RunTreeUpdate(state, Shape::fan); }
BENCHMARK(BM_FanUpdate)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LatticeUpdate(benchmark::State& state) { RunTreeUpdate(state, Shape::lattice); }
BENCHMARK(BM_LatticeUpdate)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same changes with the caches emptied after the tree is made.
void BM_ChainEmptiedUpdate(benchmark::State& state) { RunTreeUpdate(state, Shape::chain, false, true); }
BENCHMARK(BM_ChainEmptiedUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FanEmptiedUpdate(benchmark::State& state) { RunTreeUpdate(state, Shape::fan, false, true); }
BENCHMARK(BM_FanEmptiedUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LatticeEmptiedUpdate(benchmark::State& state) { RunTreeUpdate(state, Shape::lattice, false, true); }
BENCHMARK(BM_LatticeEmptiedUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A middle input changed: the result of the feature in the middle of the
// list replaced, about half the chain or the lattice rebuilt after it.
void BM_ChainMiddleUpdate(benchmark::State& state) { RunTreeUpdate(state, Shape::chain, true); }
BENCHMARK(BM_ChainMiddleUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LatticeMiddleUpdate(benchmark::State& state) { RunTreeUpdate(state, Shape::lattice, true); }
BENCHMARK(BM_LatticeMiddleUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 records over 2,500 objects, as the host reports a replacement
// (replace, delete of the old object, add of the new one) followed by a
// second replacement of the new object.
void BM_CompactModifications(benchmark::State& state) {
    CRhinoDoc* doc = zh::App::NewDocument();
    const int objects = 2500;
    HevKrModificationList records;
    records.reserve(4 * objects);
    for (int i = 0; i < objects; ++i) {
        HevKrRefPtr<HevKrFeatureInfo> a = Ref(AddSegment(doc, 3.0 * i));
        HevKrRefPtr<HevKrFeatureInfo> b = Ref(AddSegment(doc, 3.0 * i + 1));
        HevKrRefPtr<HevKrFeatureInfo> c = Ref(AddSegment(doc, 3.0 * i + 2));
        records.emplace_back(HevKrModReplaced, a, b);
        records.emplace_back(HevKrModDeleted, a, nullptr);
        records.emplace_back(HevKrModAdded, nullptr, b);
        records.emplace_back(HevKrModReplaced, b, c);
    }
    for (auto _ : state) {
        state.PauseTiming();
        HevKrModificationList list = records;
        state.ResumeTiming();
        const bool left = HevKrCompactModifications(list);
        benchmark::DoNotOptimize(left);
        state.PauseTiming();
        if (!left || list.size() != static_cast<std::size_t>(objects)) {
            state.ResumeTiming();
            state.SkipWithError("compaction did not leave one record per object");
            break;
        }
        list.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompactModifications)->Unit(benchmark::kMillisecond);

// A unique name for a new result with 10,000 named objects in the document,
// 100 of them already taking names of the prefix.
void BM_GetUniqueName(benchmark::State& state) {
    CRhinoDoc* doc = zh::App::NewDocument();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        ON_3dmObjectAttributes attributes;
        const std::string text = (i < 100 ? "Surface." : "Object.") + std::to_string(i + 1);
        attributes.SetName(ON_wString(std::u16string(text.begin(), text.end()).c_str()), false);
        doc->AddCurveObject(ON_LineCurve(ON_3dPoint(i, 0, 0), ON_3dPoint(i, 1, 0)), &attributes);
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    for (auto _ : state) {
        HevKrWString name = document->GetUniqueName(HevKrWString(u"Surface"));
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_GetUniqueName)->Arg(10000)->Unit(benchmark::kMillisecond);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\n%-48s %12s %10s\n", "case (times in ms)", "time", "goal");
        Row("chain, 1,000 features: mark and rebuild", "BM_ChainUpdate/1000/iterations:3", -1.0);
        Row("chain, 3,000 features: mark and rebuild", "BM_ChainUpdate/3000/iterations:3", -1.0);
        Row("chain, 10,000 features: mark and rebuild", "BM_ChainUpdate/10000/iterations:3", 500.0);
        Growth("chain growth 1,000 -> 10,000", "BM_ChainUpdate/1000/iterations:3",
               "BM_ChainUpdate/10000/iterations:3");
        Row("fan, 1,000 features: mark and rebuild", "BM_FanUpdate/1000/iterations:3", -1.0);
        Row("fan, 3,000 features: mark and rebuild", "BM_FanUpdate/3000/iterations:3", -1.0);
        Row("fan, 10,000 features: mark and rebuild", "BM_FanUpdate/10000/iterations:3", 500.0);
        Growth("fan growth 1,000 -> 10,000", "BM_FanUpdate/1000/iterations:3", "BM_FanUpdate/10000/iterations:3");
        Row("lattice, 1,000 features: mark and rebuild", "BM_LatticeUpdate/1000/iterations:3", -1.0);
        Row("lattice, 3,000 features: mark and rebuild", "BM_LatticeUpdate/3000/iterations:3", -1.0);
        Row("lattice, 10,000 features: mark and rebuild", "BM_LatticeUpdate/10000/iterations:3", 500.0);
        Growth("lattice growth 1,000 -> 10,000", "BM_LatticeUpdate/1000/iterations:3",
               "BM_LatticeUpdate/10000/iterations:3");
        for (const char* shape : {"Chain", "Fan", "Lattice"}) {
            PerFeature(shape);
        }
        // The same with the caches emptied before each change: what the
        // time per feature is when the tree is cold at both sizes.
        for (const char* shape : {"ChainEmptied", "FanEmptied", "LatticeEmptied"}) {
            PerFeatureEmptied(shape);
        }
        // The twelfth change of the same chain against its first.
        Row("chain, 1,000 features: twelfth change", "BM_ChainRepeatedUpdate/1000/iterations:3", -1.0);
        Row("chain, 10,000 features: twelfth change", "BM_ChainRepeatedUpdate/10000/iterations:3", -1.0);
        Growth("twelfth change growth 1,000 -> 10,000", "BM_ChainRepeatedUpdate/1000/iterations:3",
               "BM_ChainRepeatedUpdate/10000/iterations:3");
        Ratio("chain, 1,000: twelfth change / first", "BM_ChainRepeatedUpdate/1000/iterations:3",
              "BM_ChainUpdate/1000/iterations:3");
        Ratio("chain, 10,000: twelfth change / first", "BM_ChainRepeatedUpdate/10000/iterations:3",
              "BM_ChainUpdate/10000/iterations:3");
        // The middle changes rebuild the features after the middle one.
        for (const char* shape : {"ChainMiddle", "LatticeMiddle"}) {
            PerRebuilt(shape);
        }
        Row("compacting 10,000 change records", "BM_CompactModifications", 10.0);
        Row("GetUniqueName, 10,000 objects", "BM_GetUniqueName/10000", -1.0);
    }

private:
    void Row(const char* label, const char* run, double goal) const {
        const double* time = TimeOf(run);
        std::printf("%-48s ", label);
        if (time == nullptr) {
            std::printf("%12s", "-");
        } else {
            std::printf("%12.2f", *time);
        }
        if (goal > 0.0) {
            const bool met = time != nullptr && *time < goal;
            std::printf(" %10.0f %s\n", goal, time == nullptr ? "" : (met ? "met" : "NOT met"));
        } else {
            std::printf(" %10s\n", "-");
        }
    }

    // The time per updated feature at 1,000, 3,000 and 10,000 features, in
    // microseconds, and the largest over the smallest of the three: 1.0
    // when the cost per feature is constant, at most 1.2 for the goal of
    // 12 times the time for ten times the features.
    void PerFeature(const char* shape) const {
        double perFeature[3] = {0.0, 0.0, 0.0};
        const int sizes[3] = {1000, 3000, 10000};
        for (int k = 0; k < 3; ++k) {
            const std::string run = std::string("BM_") + shape + "Update/" + std::to_string(sizes[k]) + "/iterations:3";
            const double* time = TimeOf(run);
            if (time == nullptr) {
                return;
            }
            perFeature[k] = *time * 1000.0 / sizes[k];
        }
        double smallest = perFeature[0];
        double largest = perFeature[0];
        for (double value : perFeature) {
            smallest = value < smallest ? value : smallest;
            largest = value > largest ? value : largest;
        }
        char label[64];
        std::snprintf(label, sizeof label, "%s: us per feature 1k / 3k / 10k", shape);
        std::printf("%-48s %6.2f %6.2f %6.2f  spread %.2fx %s\n", label, perFeature[0], perFeature[1],
                    perFeature[2], largest / smallest, largest <= 1.2 * smallest ? "met" : "NOT met");
    }

    // The shape's update at 1,000 and at 10,000 features, where both ran.
    bool AtBothSizes(const char* shape, const double*& a, const double*& b) const {
        a = TimeOf(std::string("BM_") + shape + "Update/1000/iterations:3");
        b = TimeOf(std::string("BM_") + shape + "Update/10000/iterations:3");
        return a != nullptr && b != nullptr && *a > 0.0;
    }

    // The time per updated feature at 1,000 and 10,000 features, the caches
    // emptied before each change, in microseconds, and the larger over the
    // smaller (1.2 for 12 times the time for ten times the features).
    void PerFeatureEmptied(const char* shape) const {
        const double* a = nullptr;
        const double* b = nullptr;
        if (!AtBothSizes(shape, a, b)) return;
        const double perSmall = *a * 1000.0 / 1000.0;
        const double perLarge = *b * 1000.0 / 10000.0;
        const double spread = std::max(perSmall, perLarge) / std::min(perSmall, perLarge);
        char label[64];
        std::snprintf(label, sizeof label, "%s: us per feature 1k / 10k", shape);
        std::printf("%-48s %6.2f %6.2f  spread %.2fx %s\n", label, perSmall, perLarge, spread,
                    spread <= 1.2 ? "met" : "NOT met");
    }

    // The time per rebuilt feature at 1,000 and 10,000 features, in
    // microseconds, and the growth of the whole time against the goal of 12
    // times for ten times the features.
    void PerRebuilt(const char* shape) const {
        const double* a = nullptr;
        const double* b = nullptr;
        if (!AtBothSizes(shape, a, b)) return;
        char label[64];
        std::snprintf(label, sizeof label, "%s: us per rebuilt 1k / 10k", shape);
        const double ratio = *b / *a;
        std::printf("%-48s %6.2f %6.2f  growth %.1fx %s\n", label, *a * 1000.0 / 500.0, *b * 1000.0 / 5000.0, ratio,
                    ratio <= 12.0 ? "met" : "NOT met");
    }

    // One time over another, without a goal.
    void Ratio(const char* label, const char* run, const char* base) const {
        const double* a = TimeOf(run);
        const double* b = TimeOf(base);
        std::printf("%-48s ", label);
        if (a == nullptr || b == nullptr || *b <= 0.0) {
            std::printf("%12s %10s\n", "-", "-");
            return;
        }
        std::printf("%11.2fx %10s\n", *a / *b, "-");
    }

    // The ratio of the two times against 10 (linear) and 13.3 (n log n).
    void Growth(const char* label, const char* small, const char* large) const {
        const double* a = TimeOf(small);
        const double* b = TimeOf(large);
        std::printf("%-48s ", label);
        if (a == nullptr || b == nullptr || *a <= 0.0) {
            std::printf("%12s %10s\n", "-", "-");
            return;
        }
        const double ratio = *b / *a;
        const double bound = 10.0 * std::log(10000.0) / std::log(1000.0);
        std::printf("%11.1fx %9.1fx %s\n", ratio, bound, ratio <= bound ? "met" : "NOT met");
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}
