SELECT
	 decl.declid
	,( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7
	,decl.datedecl
	,( f9_name1 + ' ' + f9_name2 )  as f9_name
	FROM decl