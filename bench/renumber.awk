# The same renumbering done with awk, as a user would script it: the processed file and the change records.
# Usage: mawk -v start=ID -v name=INPUT -v out=PROCESSED -v logfile=LOG -f bench/renumber.awk INPUT
BEGIN {
    id = start + 0
    total = 0
    print "#This item defination file created by Dorel-Vastik's IDE Vandrel Script." > out
    print "#Original File location --> " name > out
    print "objs" > out
    dashes = "--------------------------------------------------"
    printf "\n%sObjects ID Change Logs(%s)%s\n", dashes, name, dashes > logfile
}
{
    sub(/\r$/, "")
    if (NR == 1) sub(/^\357\273\277/, "")
    c = substr($0, 1, 1)
    if (c == "#" || c == " " || (c >= "a" && c <= "z") || (c >= "A" && c <= "Z")) next
    if (!match($0, /^[ \t\v\f\r]*[-+]?[0-9]+/)) {
        if ($0 !~ /^[ \t\v\f\r]*$/) printf "Skipped line without a readable object ID --> %s\n\n", $0 > logfile
        next
    }
    found = substr($0, 1, RLENGTH) + 0
    rest = substr($0, RLENGTH + 1)
    printf "%d%s\n", id, rest > out
    printf "\n__________________IDE__________________\nFound Obj ID            --> %d\nFound Extention         --> %s\nFull Line (UnModified)  --> %d%s\nNew Obj ID for Obj      --> %d\nFull Line (Modified)    --> %d%s\n_______________________________________\n\n", found, rest, found, rest, id, id, rest > logfile
    id++
    total++
}
END {
    print "end" > out
    dashes = "---------------------------------"
    printf "\n%s\nTotal Changed Object IDs          --> %d\n%s\n", dashes, total, dashes > logfile
}
