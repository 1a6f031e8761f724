/*
 * Brings the report indexes of an existing station database up to those a
 * new one gets from tarvominidb.sql. Safe to run again: an index that is
 * already there (by name) is left alone. scripts/update-db.sh runs it.
 *
 * An index built here on a filled table starts with true statistics; the
 * station recomputes those of every index at start-up and daily anyway.
 *
 * Plain ASCII, as tarvominidb.sql.
 */

SET SQL DIALECT 3;
SET AUTODDL ON;

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM rdb$indices WHERE rdb$index_name = 'IX_LOG_EV_CZAS')) THEN
        EXECUTE STATEMENT 'CREATE INDEX ix_log_ev_czas ON log_ev (czas)';
    IF (NOT EXISTS (SELECT 1 FROM rdb$indices WHERE rdb$index_name = 'IX_LOG_EV_SV_CZAS')) THEN
        EXECUTE STATEMENT 'CREATE INDEX ix_log_ev_sv_czas ON log_ev (sv, czas)';
    IF (NOT EXISTS (SELECT 1 FROM rdb$indices WHERE rdb$index_name = 'IX_SV_COMMENT_CZAS')) THEN
        EXECUTE STATEMENT 'CREATE INDEX ix_sv_comment_czas ON sv_comment (czas)';
    IF (NOT EXISTS (SELECT 1 FROM rdb$indices WHERE rdb$index_name = 'IX_SV_COMMENT_SV_CZAS')) THEN
        EXECUTE STATEMENT 'CREATE INDEX ix_sv_comment_sv_czas ON sv_comment (sv, czas)';
    IF (NOT EXISTS (SELECT 1 FROM rdb$indices WHERE rdb$index_name = 'IX_RAPORTH_CZAS')) THEN
        EXECUTE STATEMENT 'CREATE INDEX ix_raporth_czas ON raporth (czas)';
    IF (NOT EXISTS (SELECT 1 FROM rdb$indices WHERE rdb$index_name = 'IX_RAPORTH_CZAS_DESC')) THEN
        EXECUTE STATEMENT 'CREATE DESCENDING INDEX ix_raporth_czas_desc ON raporth (czas)';
    IF (NOT EXISTS (SELECT 1 FROM rdb$indices WHERE rdb$index_name = 'IX_RAPORTH_SV_CZAS')) THEN
        EXECUTE STATEMENT 'CREATE INDEX ix_raporth_sv_czas ON raporth (sv, czas)';
END^

SET TERM ; ^

COMMIT;
